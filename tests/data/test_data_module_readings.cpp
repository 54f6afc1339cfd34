/*
 * Tests the reading queries, the patient dataset's effect on CurrentOperator, and the password
 * checks. ReadingsTest connects, attaches a FakeMainWindow and adds rows to Result_Log through
 * AddReading. OpenReadings(patient, from, mode, to) fills qryCheckDataEntry, which ValuesShown
 * walks. Mode 0 shows all of a patient's readings and moves the from date to the earliest; mode 5
 * keeps the given range; mode 1 starts from CurrentOperator.LastRecordDate. Any change of the from
 * date reaches the test through main.fromSet.
 */
#include "data_module_fixture.h"
#include "fake_hooks.h"

#include "core/number_routines.h"
#include "data/password_hash.h"
#include "data/schema.h"

namespace vmk {
namespace {

class ReadingsTest : public test::DataModuleFixture {
protected:
    void SetUp() override
    {
        Connect();
        dm->SetMainWindowHooks(&main);
    }
    void AddReading(int patientId, const QDateTime &at, int value, int overRange = 0)
    {
        // The provider is fixed at -1 and fValue2 is the value divided by 18. Slot, value type and
        // status are all 1, which read back as "Before Breakfast" and "Counted".
        dm->ExecSQL("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fValue1, fValue2, "
                    "fValueOverRange, fSlotType, fValueType, fValueStatus) VALUES (?, -1, ?, ?, ?, ?, ?, ?, 1, 1, 1)",
                    {patientId, at, at.date(), at.time(), value, float(value / 18.0), overRange});
    }
    QList<int> ValuesShown()
    {
        QList<int> values;
        Dataset &q = dm->qryCheckDataEntry;
        // Walks from the first row and leaves the cursor at Eof.
        for (q.First(); !q.Eof(); q.Next())
            values.append(q.FieldByName(col::fValue1).AsInteger());
        return values;
    }
    test::FakeMainWindow main;
};

TEST_F(ReadingsTest, AllReadingsSortedAndFromDateMovedToTheEarliest)
{
    // Two readings share 2024-01-02 12:00 (102 and 112), and the reading of patient -2 must not
    // appear.
    AddReading(3, QDateTime(QDate(2024, 1, 3), QTime(10, 0)), 103);
    AddReading(3, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), 101);
    AddReading(3, QDateTime(QDate(2024, 1, 2), QTime(12, 0)), 102);
    AddReading(3, QDateTime(QDate(2024, 1, 2), QTime(12, 0)), 112);
    AddReading(-2, QDateTime(QDate(2024, 1, 2), QTime(9, 0)), 999);
    // Mode 0 ignores the given dates: all of patient 3's readings come in time order, and the from
    // date is set once, to the earliest (01-01 08:00).
    dm->OpenReadings(3, "2024-01-02", 0, "2024-01-02");
    EXPECT_EQ(ValuesShown(), (QList<int>{101, 102, 112, 103}));
    ASSERT_EQ(main.fromSet.size(), 1);
    EXPECT_EQ(main.fromSet[0], QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
}

TEST_F(ReadingsTest, DateRangeAndSinceLastDownload)
{
    for (int day = 1; day <= 5; ++day)
        AddReading(3, QDateTime(QDate(2024, 3, day), QTime(7, 30)), 100 + day);
    // Mode 5 keeps 03-02 to 03-04, both ends included, and leaves the from date alone.
    dm->OpenReadings(3, "2024-03-02", 5, "2024-03-04");
    EXPECT_EQ(ValuesShown(), (QList<int>{102, 103, 104}));
    EXPECT_TRUE(main.fromSet.isEmpty());

    CurrentOperator.LastRecordDate = QDateTime(QDate(2024, 3, 4), QTime(18, 0));
    // Reading 104 at 07:30 comes before 18:00 on 03-04 yet is shown, so mode 1 starts at the start
    // of that day. The from date becomes LastRecordDate.
    dm->OpenReadings(3, "2024-03-01", 1, "2024-03-05");
    EXPECT_EQ(ValuesShown(), (QList<int>{104, 105}));
    ASSERT_EQ(main.fromSet.size(), 1);
    EXPECT_EQ(main.fromSet[0], CurrentOperator.LastRecordDate);
}

TEST_F(ReadingsTest, DateThatIsNotADateLeavesTheReadings)
{
    AddReading(3, QDateTime(QDate(2024, 3, 1), QTime(7, 30)), 120);
    dm->OpenReadings(3, "2024-03-01", 0, "2024-03-01");
    ASSERT_EQ(ValuesShown(), QList<int>{120});
    // The query text is kept so the checks below can show that bad dates leave it unchanged.
    const QString sql = dm->qryCheckDataEntry.SQL();
    // A bad month, a word or an empty text in either date position changes neither the query nor
    // its rows, even with another patient ID.
    for (const char *bad : {"2024-13-01", "yesterday", ""}) {
        dm->OpenReadings(-2, bad, 5, "2024-03-01");
        dm->OpenReadings(-2, "2024-03-01", 5, bad);
    }
    EXPECT_EQ(dm->qryCheckDataEntry.SQL(), sql);
    EXPECT_EQ(ValuesShown(), QList<int>{120});
}

TEST_F(ReadingsTest, ShownValueAndTimeOfDay)
{
    // In mmol/L, 100 shows as 100 / 18 ≈ 5.56, printed "5.6". An over-range flag of 1 shows HI and
    // 2 shows LO in either unit.
    struct Case {
        const char *unit;
        int value, overRange;
        const char *shown;
    } cases[] = {
        {"mg/dL", 100, 0, "100"}, {"mmol/L", 100, 0, "5.6"}, {"mg/dL", 650, 1, "HI"},
        {"mmol/L", 650, 1, "HI"}, {"mg/dL", 5, 2, "LO"},     {"mmol/L", 5, 2, "LO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.shown);
        dm->ExecSQL("DELETE FROM Result_Log");
        AddReading(3, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), c.value, c.overRange);
        GlobalOption.MeterSetting.UnitText = c.unit;
        dm->OpenReadings(3, "2024-05-06", 0, "2024-05-06");
        EXPECT_EQ(dm->qryCheckDataEntry.FieldByName("fCal_Value").AsString(), c.shown);
        // The time of the reading is shown as hh:mm:ss.
        EXPECT_EQ(dm->qryCheckDataEntry.FieldByName("strFTime").AsString(), "07:08:09");
        EXPECT_EQ(dm->qryCheckDataEntry.FieldByName("fSlotTypeStr").AsString(), "Before Breakfast");
        EXPECT_EQ(dm->qryCheckDataEntry.FieldByName("fValueStatusStr").AsString(), "Counted");
    }
}

TEST_F(ReadingsTest, FormatGlucoseInTheDisplayUnit)
{
    QString text;
    // 100 × 0.055555556 = 5.5555556, which the '0.0' format prints as 5.6.
    GlobalOption.MeterSetting.UnitScale = 1.0f;
    ValueFormat = "'0'";
    dm->FormatGlucose(false, text, 123);
    EXPECT_EQ(text, "123");

    GlobalOption.MeterSetting.UnitScale = 0.055555556f;
    ValueFormat = "'0.0'";
    dm->FormatGlucose(false, text, 100);
    EXPECT_EQ(text, "5.6");
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    dm->FormatGlucose(false, text, 100);
    EXPECT_EQ(text, "5,6");
    // With true as the first argument the point is used whatever FormatSettings holds.
    dm->FormatGlucose(true, text, 100);
    EXPECT_EQ(text, "5.6");
}

// The readings are opened by the report page, once for a user's action, never by the scroll.
TEST_F(ReadingsTest, PatientScrollFollowsTheCurrentPatientAndLeavesTheReadings)
{
    AddReading(3, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), 101);
    // Opening for provider -1 and locating a patient copies that row's ID, targets and last record
    // date into CurrentOperator.
    Dataset &patients = dm->qryCheckData;
    patients.Close();
    patients.ParamByName("ProviderID").SetValue(-1);
    patients.Open();
    ASSERT_TRUE(patients.Locate(col::fFullName, "Home,Home"));
    EXPECT_EQ(CurrentOperator.PatientID, 3);
    EXPECT_EQ(CurrentOperator.TargetHi, 180);
    EXPECT_EQ(CurrentOperator.TargetLo, 80);
    EXPECT_EQ(CurrentOperator.TargetHypo, 70);
    EXPECT_TRUE(CurrentOperator.LastRecordDate.isValid());
    // The reading count is unchanged after moving away and back, so scrolling never reopens the
    // readings.
    const qint64 read = dm->qryCheckDataEntry.RowsRead();
    patients.First();
    ASSERT_TRUE(patients.Locate(col::fFullName, "Home,Home"));
    EXPECT_EQ(dm->qryCheckDataEntry.RowsRead(), read);

    // A provider without patients: the no-patient defaults.
    patients.Close();
    // Provider 12345 has no patients, so the operator gets ID 0, targets 130/110/90 and the
    // current time.
    patients.ParamByName("ProviderID").SetValue(12345);
    patients.Open();
    patients.First();
    EXPECT_EQ(CurrentOperator.PatientID, 0);
    EXPECT_EQ(CurrentOperator.TargetHi, 130);
    EXPECT_EQ(CurrentOperator.TargetLo, 110);
    EXPECT_EQ(CurrentOperator.TargetHypo, 90);
    EXPECT_EQ(CurrentOperator.LastRecordDate, ui->now);
}

TEST_F(ReadingsTest, NewPatientGetsItsIdAndSavedTargetsReachTheOperator)
{
    Dataset &patients = dm->qryCheckData;
    // Append gives the new row an ID and copies it to CurrentOperator.PatientID at once.
    patients.Append();
    const int id = CurrentOperator.PatientID;
    EXPECT_GT(id, 3);
    EXPECT_EQ(patients.FieldByName(col::fID).AsInteger(), id);
    patients.FieldByName(col::fProviderID).SetValue(-1);
    patients.FieldByName(col::fFullName).SetValue("New,Patient");
    patients.FieldByName(col::fTarget_hi).SetValue(200);
    patients.FieldByName(col::fTarget_lo).SetValue(90);
    patients.FieldByName(col::fTarget_hypo).SetValue(60);
    // Zeroed so the check after Post shows that Post sets it again, together with the saved
    // targets.
    CurrentOperator.PatientID = 0;
    patients.Post();
    EXPECT_EQ(CurrentOperator.PatientID, id);
    EXPECT_EQ(CurrentOperator.TargetHi, 200);
    EXPECT_EQ(CurrentOperator.TargetLo, 90);
    EXPECT_EQ(CurrentOperator.TargetHypo, 60);
}

TEST_F(ReadingsTest, PasswordsCheckTheStoredHashes)
{
    // The password is stored as the output of HashPassword.
    dm->ExecSQL("INSERT INTO Provider_Info (fID, fFullName, fPassword) VALUES (50, 'Ann,Lee', ?)",
                {HashPassword("pa ss")});
    EXPECT_TRUE(dm->CheckProviderPassword("Ann,Lee", "pa ss"));
    EXPECT_TRUE(dm->CheckProviderPassword("ann,lee", "pa ss")); // names compare without case
    // For passwords a trailing space or different case fails, while the names above compare
    // without case.
    EXPECT_FALSE(dm->CheckProviderPassword("Ann,Lee", "pa ss "));
    EXPECT_FALSE(dm->CheckProviderPassword("Ann,Lee", "PA SS"));
    EXPECT_FALSE(dm->CheckProviderPassword("Nobody,Here", "pa ss"));
    // An empty stored password is none at all: nothing matches it (the login window lets the
    // built-in accounts in by their ID, without a password).
    EXPECT_FALSE(dm->CheckProviderPassword("Guest,Guest", ""));

    CurrentOperator.AdminPassword = HashPassword("admin");
    // The typed admin password is trimmed of surrounding whitespace before the check, but its case
    // still matters, and an empty entry fails.
    EXPECT_TRUE(dm->CheckAdminPassword("  admin\t"));
    EXPECT_FALSE(dm->CheckAdminPassword("Admin"));
    EXPECT_FALSE(dm->CheckAdminPassword(""));
}

} // namespace
} // namespace vmk
