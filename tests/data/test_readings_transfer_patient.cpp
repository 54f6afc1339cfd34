// Readings assigned to a patient other than the one shown are classified by that patient's own
// targets and slot hours, and his row receives the transfer dates.

#include "readings_fixture.h"

#include "data/sqlite_db.h"

using namespace vmk;
using vmk::test::ReadingsFixture;

namespace {

class TransferToNamedPatient : public ReadingsFixture {
protected:
    static constexpr int kOther = 60;

    // Targets 250 / 150 / 100 and slots starting at 3, 5, 7, 12, 15, 18, 21.
    void AddOtherPatient(const char *slotNight = "21")
    {
        dm->ExecSQL(QStringLiteral("Insert into Patient_Info (fID, fProviderID, fFullName, fTarget_hi, fTarget_lo, "
                                   "fTarget_hypo, fBf_breakfast, fAf_breakfast, fBf_lunch, fAf_lunch, fBf_dinner, "
                                   "fAf_dinner, fNight, fFirst_transfer_date) "
                                   "values (?, ?, 'Doe,Jane', 250, 150, 100, 3, 5, 7, 12, 15, 18, ?, "
                                   "'2013-01-01 00:00:00')"),
                    {kOther, kGuest, slotNight ? QVariant(QLatin1String(slotNight)) : QVariant()});
    }
};

} // namespace

TEST_F(TransferToNamedPatient, TheNamedPatientsTargetsSlotsAndDatesApply)
{
    AddOtherPatient();
    const QVariant homeDates = PatientValue("fLast_transfer_date", kHome);
    // 200 lies above the shown high target 180 but within 150 to 250; 120 is below 150 and above
    // the hypo target 100. At 04:10 the named patient's slot 1 (3:00 to 4:59) applies, where the
    // shown default hours would give Night.
    PutItem("2012-06-13 04:10:00 200 0\r\n2012-06-12 13:00:00 120 0\r\n");
    ASSERT_EQ(Import(QStringLiteral("Doe,Jane")).Code(), 0);
    const ReadingsTransferResult result = Transfer();
    ASSERT_EQ(result.outcome, TransferOutcome::Done) << result.error.toStdString();
    ASSERT_EQ(result.appended, 2);
    EXPECT_EQ(Stored("fPatientID", 200).toInt(), kOther);
    EXPECT_EQ(Stored("fValueHiLow", 200).toInt(), 3);
    EXPECT_EQ(Stored("fValueHiLow", 120).toInt(), 2);
    EXPECT_EQ(Stored("fSlotType", 200).toInt(), 1);
    EXPECT_EQ(Stored("fSlotType", 120).toInt(), 4);

    EXPECT_EQ(PatientValue("fLast_record_date", kOther).toString(), QStringLiteral("2012-06-12 00:00:00"));
    EXPECT_EQ(PatientValue("fFirst_transfer_date", kOther).toString(), QStringLiteral("2012-06-12 00:00:00"));
    EXPECT_EQ(PatientValue("fLast_transfer_meter", kOther).toString(), QStringLiteral("Vorlen Zarnik"));
    // The patient shown received nothing, so his dates stay as they were.
    EXPECT_EQ(PatientValue("fLast_transfer_date", kHome), homeDates);
}

TEST_F(TransferToNamedPatient, APatientWithoutStoredSlotHoursTakesTheDefaultHours)
{
    AddOtherPatient(nullptr);
    PutItem("2012-06-13 04:10:00 200 0\r\n");
    ASSERT_EQ(Import(QStringLiteral("Doe,Jane")).Code(), 0);
    const ReadingsTransferResult result = Transfer();
    EXPECT_EQ(result.outcome, TransferOutcome::Done);
    ASSERT_EQ(result.appended, 1);
    // 04:10 lies in the default Night slot (22:00 to 5:59); the stored targets still apply.
    EXPECT_EQ(Stored("fSlotType", 200).toInt(), 7);
    EXPECT_EQ(Stored("fValueHiLow", 200).toInt(), 3);
}
