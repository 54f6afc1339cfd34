/*
 * Tests how meter readings are loaded into the temporary tables Temp_Meters and Temp_Records,
 * either directly through LoadShareDataToTemp or through the window's WMMeterDone handler after a
 * download. StoreReading first puts readings into Result_Log, PutItem places the meter's reply,
 * and the outcome is read back from the temporary tables with Temp, from the message boxes and
 * from the window's page and controls. Refusals are checked for differing check values, a zero
 * byte inside a record, unreadable lines, readings already stored and an unknown field name.
 */
#include "test_meter_page_fixture.h"

#include "mainwindow/main_db_import.h"

#include "widgets/dataset_model.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <cstring>

using namespace vmk;
using vmk::test::MeterWindowTest;

namespace {

// Fixture whose helpers put stored readings in place and read single values back from
// Temp_Records.
class ImportTest : public MeterWindowTest {
protected:
    // Each test starts with the window showing Vorlen Zarnik as the chosen model.
    void SetUp() override { ShowWindowOn(QStringLiteral("Vorlen Zarnik")); }

    // Inserts one stored reading for patient 999 with the given meter, time text and value, which
    // imported rows are then compared against.
    void StoreReading(const char *meterId, const char *dateTime, int value)
    {
        dm->ExecSQL(QStringLiteral("Insert into Result_Log (fPatientID, fMeterID, fDateTime, fOrdinalValue) "
                                   "values (999, ?, ?, ?)"),
                    {QLatin1String(meterId), QLatin1String(dateTime), value});
    }
    // Reads one value of field from Temp_Records where the condition holds; the default condition
    // "1=1" matches every row, and a query giving no value yields an invalid QVariant.
    QVariant Temp(const char *field, const char *where = "1=1")
    {
        return dm->adoConn
            .QueryValue(QStringLiteral("Select ") + QLatin1String(field) + QStringLiteral(" from Temp_Records where ") +
                        QLatin1String(where))
            .value_or(QVariant());
    }
};

} // namespace

TEST_F(ImportTest, ReadingsGoToTheTemporaryTablesForTheShownPatient)
{
    // Four of the five lines are non-empty, yet only three rows result, so one non-empty line is
    // dropped as well as the blank one.
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-6-3 12:00:00 99 0 extra\r\n\r\n2012-06-14 08:00:00\r\n"
            "20120615 09:00:00 140 1\r\n");
    // A return of 0 means the load went through; the differing check values further down make it
    // return -2.
    EXPECT_EQ(LoadShareDataToTemp(w()), 0);
    EXPECT_EQ(Count("Temp_Meters"), 1);
    EXPECT_EQ(dm->adoConn.QueryValue(QStringLiteral("Select fPatient from Temp_Meters"))->toString(),
              w().cboSelPatient->currentText());
    // The fields of each row are the import's (tests/data); the window adds the shown patient,
    // the check state, the caption with the counts and the field list.
    EXPECT_EQ(w().RecordsCheckState, 2);
    // Three rows are shown and the caption counts all three as checked.
    EXPECT_EQ(w().GridRecordsModel->rowCount(), 3);
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:3(Checked:3)"));
    EXPECT_EQ(GlobalOption.MeterSetting.FieldNames, QStringLiteral("FDate,FTime,fOrdinalValue,FValueType"));
}

TEST_F(ImportTest, StoredReadingsWithinTwoSecondsOfTheSameMeterAndValueAreUnchecked)
{
    StoreReading("M-1", "2012-06-13 07:05:01", 126); // 1 s off: the same reading
    StoreReading("M-1", "2012-06-13 08:00:02", 130); // 2 s off: another one
    StoreReading("M-2", "2012-06-13 09:00:00", 140); // another meter
    StoreReading("M-1", "2012-06-13 10:00:00", 151); // another value
    // Each imported line lines up with one stored reading, except that the last has value 150
    // where the stored one has 151.
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-06-13 08:00:00 130 1\r\n2012-06-13 09:00:00 140 1\r\n"
            "2012-06-13 10:00:00 150 1\r\n");
    EXPECT_EQ(LoadShareDataToTemp(w()), 0);
    // Only the reading 1 s from its stored twin is unchecked; the 2 s gap at 08:00 counts as a
    // different reading, so the match needs less than two seconds.
    EXPECT_EQ(Temp("fCheck", "fOrdinalValue='126'").toInt(), 0);
    EXPECT_EQ(Temp("count(*)", "fCheck=1").toInt(), 3);
    // With one row unchecked, the check state is 1 instead of the 2 seen when all rows are
    // checked, and the caption reads 3 of 4.
    EXPECT_EQ(w().RecordsCheckState, 1);
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:4(Checked:3)"));
}

TEST_F(ImportTest, ADownloadOfStoredReadingsOnlyIsRefusedAsDuplicated)
{
    StoreReading("M-1", "2012-06-13 07:05:00", 126);
    // The meter's one record is a reading that is already stored, so every downloaded row ends
    // unchecked and nothing is saved.
    Attach(1, Meter({sim::RecordB(sim::Reading{6, 13, 12, 7, 5, 126, 1, 0})}));
    Download();
    // Box 0 is the download summary and box 1 the refusal; the window stays on the meter page.
    EXPECT_EQ(BoxTexts().value(1), QStringLiteral("Duplicated records, so not save!"));
    EXPECT_EQ(Page(), kMeterPage);
    EXPECT_EQ(w().RecordsCheckState, 1);
    EXPECT_EQ(Temp("fCheck").toInt(), 0);
}

// Lines that do not convert are named first; the rest being stored already, the download ends as
// one of stored readings, not as a format error.
TEST_F(ImportTest, UnreadableLinesBesideStoredReadingsEndAsDuplicated)
{
    StoreReading("M-1", "2012-06-13 07:05:00", 126);
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-13-40 07:05:00 127 1\r\n");
    // A nonzero received count makes WMMeterDone run the import; with nothing received it shows
    // the summary alone.
    ShareData->MeterItems[0].ReceivedRecords = 2;
    w().WMMeterDone(0, 1);
    // Three boxes: the summary, then the list naming the line with month 13 and day 40, then the
    // duplicate refusal.
    ASSERT_EQ(ui->boxes.size(), 3) << BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui->boxes[1].text.contains(QStringLiteral("2012-13-40 07:05:00 127 1")))
        << ui->boxes[1].text.toStdString();
    EXPECT_EQ(ui->boxes[2].text, QStringLiteral("Duplicated records, so not save!"));
    EXPECT_EQ(Page(), kMeterPage);
}

TEST_F(ImportTest, DifferingCheckValuesAreRefused)
{
    // The two check values, 123 and 124, differ, so the load is refused with -2 and writes no
    // meter row.
    PutItem("2012-06-13 07:05:00 126 1\r\n", "123\r124");
    EXPECT_EQ(LoadShareDataToTemp(w()), -2);
    EXPECT_EQ(Count("Temp_Meters"), 0);

    // The same reply passed through the done handler shows the transfer error box and leaves the
    // window on the meter page.
    PutItem("2012-06-13 07:05:00 126 1\r\n", "123\r124");
    ShareData->MeterItems[0].ReceivedRecords = 1;
    w().WMMeterDone(0, 1);
    EXPECT_EQ(BoxTexts().value(1), QStringLiteral("CRC error in transfering records. Please try again!"));
    EXPECT_EQ(Page(), kMeterPage);
}

// A zero byte inside a record passes the check value but would cut the record text there: the
// reply is refused as garbled, and nothing of it reaches the temporary tables.
TEST_F(ImportTest, AReplyWithAZeroByteInARecordIsRefusedAndNothingOfItIsStored)
{
    std::string spoilt = sim::RecordB(sim::Reading{6, 13, 12, 8, 5, 125, 1, 0});
    // find returns the position of the space before 125, so +3 places the zero byte after "12"
    // inside the middle record's value.
    spoilt.insert(spoilt.find(" 125 ") + 3, 1, '\0'); // "12\05"
    Attach(1, Meter({sim::RecordB(sim::Reading{6, 13, 12, 7, 5, 126, 1, 0}), spoilt,
                     sim::RecordB(sim::Reading{6, 13, 12, 9, 5, 127, 1, 0})}));
    // Row count of Result_Log before the download, used afterwards to show that nothing was saved.
    const int stored = Count("Result_Log");
    Download();
    ASSERT_EQ(ui->boxes.size(), 2) << BoxTexts().join(QLatin1Char('|')).toStdString();
    // The summary still counts all three records as received; the refusal comes only at the
    // import.
    EXPECT_TRUE(ui->boxes[0].text.endsWith(QStringLiteral("[3/3]"))) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(ui->boxes[1].icon, MsgIcon::Error);
    EXPECT_EQ(ui->boxes[1].text, QStringLiteral("The records from the meter are not in the expected format, so not "
                                                "save! Please try again!"));
    EXPECT_EQ(Count("Temp_Records"), 0);
    EXPECT_EQ(Count("Result_Log"), stored);
    EXPECT_EQ(Page(), kMeterPage);
    EXPECT_TRUE(w().btnDownloadMeter->isEnabled());
}

TEST_F(ImportTest, TheValueColumnFollowsTheDisplayUnit)
{
    struct Case {
        const char *unit;
        float scale;
        const char *field;
        const char *value2;
    };
    // For mmol/L the scale 1/18 turns 120 into 6.67, stored as "6.7" in fValue2, and the grid's
    // column 3 shows fValue2; for mg/dL the scale 1 keeps 120 and the column shows fValue1.
    for (const Case &c : {Case{"mg/dL", 1.0f, "fValue1", "120"}, Case{"mmol/L", 1.0f / 18, "fValue2", "6.7"}}) {
        GlobalOption.MeterSetting.UnitText = QLatin1String(c.unit);
        GlobalOption.MeterSetting.DefaultUnit = QStringLiteral("mg/dL");
        GlobalOption.MeterSetting.UnitScale = c.scale;
        PutItem("2012-06-13 07:05:00 120 1\r\n");
        EXPECT_EQ(LoadShareDataToTemp(w()), 0);
        EXPECT_EQ(w().GridRecordsModel->Column(3).fieldName, QLatin1String(c.field)) << c.unit;
        EXPECT_EQ(Temp("fValue2").toString(), QLatin1String(c.value2)) << c.unit;
    }
}

TEST_F(ImportTest, AFailedImportShowsItsReasonAndLeavesThePageUsable)
{
    PutItem("2012-06-13 07:05:00 126 1\r\n");
    // Replaces the reply's field list with one that names fNoSuchField, so the import fails and
    // its error text names that field.
    std::strncpy(ShareData->MeterItems[0].FieldNames, "FDate,FTime,fOrdinalValue,fNoSuchField",
                 sizeof ShareData->MeterItems[0].FieldNames);
    ShareData->MeterItems[0].ReceivedRecords = 1;
    w().WMMeterDone(0, 1);
    EXPECT_EQ(ui->boxes.value(1).icon, MsgIcon::Error);
    EXPECT_TRUE(ui->boxes.value(1).text.contains(QStringLiteral("fNoSuchField")));
    // After the failure no records are left pending and downloading is enabled again.
    EXPECT_FALSE(w().RecordsPending);
    EXPECT_TRUE(w().btnDownloadMeter->isEnabled());
    EXPECT_EQ(Page(), kMeterPage);
}
