/*
 * Tests moving imported readings from the temporary tables into Result_Log. Each test puts meter
 * record text into the fixture's block with PutItem, runs Import to fill Temp_Meters and
 * Temp_Records, then runs Transfer or TransferDownload to store the checked rows and set the
 * patient's transfer dates. Import must come first, since the transfer works from the rows the
 * import left behind. The cases cover derived fields, the patient lookup by provider, unchecked
 * rows and missing slot hours, two-digit meter years, rows that cannot be read, a full database, a
 * process killed during the transfer, the classification helpers and a clock change.
 */
#include "readings_fixture.h"
#include "support/kill_at_mark.h"

#include "data/glucose.h"
#include "data/sqlite_db.h"
#include "support/missing_tool.h"
#include "support/scoped_env.h"

#include <QApplication>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace vmk;
using vmk::test::ReadingsFixture;

namespace {

// Adds helpers for extra patients and for record text of any length.
class TransferTest : public ReadingsFixture {
protected:
    // Inserts a bare Patient_Info row, so the lookup tests can give several patients one name that
    // differ only in fProviderID.
    void AddPatient(int id, int providerId, const char *name)
    {
        dm->ExecSQL(QStringLiteral("Insert into Patient_Info (fID, fProviderID, fFullName) values (?, ?, ?)"),
                    {id, providerId, QLatin1String(name)});
    }
    // As many distinct readings as asked for, ten minutes apart.
    static std::string Readings(int count)
    {
        // Each line is "date time value code". With i % 500 the values stay within 40 to 539, so
        // 1500 readings repeat values but not times. For example, i = 2 gives "2012-01-01 00:20:00
        // 42 1".
        std::string text;
        const QDateTime start(QDate(2012, 1, 1), QTime(0, 0));
        for (int i = 0; i < count; ++i) {
            const QDateTime at = start.addSecs(600LL * i);
            text += at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() + " " +
                    std::to_string(40 + i % 500) + " 1\r\n";
        }
        return text;
    }
};

} // namespace

TEST_F(TransferTest, TheCheckedReadingsAreStoredWithEveryDerivedField)
{
    // The first transfer date is set after every reading, so the patient's first transfer date is
    // seen to move back to the earliest stored day.
    dm->ExecSQL(QStringLiteral("Update Patient_Info set fFirst_transfer_date='2012-07-01 00:00:00' where fID=?"),
                {kHome});
    PutItem("2012-06-13 07:05:00 127 1\r\n2012-06-10 22:30:00 601 4\r\n2012-06-11 12:00:00 100 0\r\n"
            "2012-06-12 12:00:00 79 0\r\n");
    ASSERT_EQ(Import().Code(), 0);
    // Unchecking the 79 row shows that only rows with fCheck=1 reach Result_Log: three of the four
    // are stored.
    dm->ExecSQL(QStringLiteral("Update Temp_Records set fCheck=0 where fOrdinalValue='79'"));
    const ReadingsTransferResult result = Transfer();
    ASSERT_EQ(result.outcome, TransferOutcome::Done) << result.error.toStdString();
    EXPECT_EQ(result.appended, 3);
    EXPECT_EQ(result.lastPatient, QStringLiteral("Home,Home"));
    EXPECT_EQ(Count("Result_Log"), 3);
    EXPECT_EQ(Stored("count(*)", 79).toInt(), 0);

    EXPECT_EQ(Stored("fPatientID", 127).toInt(), kHome);
    // The stored provider is kGuest, the provider whose patients the lookup searches in the next
    // test.
    EXPECT_EQ(Stored("fProviderID", 127).toInt(), kGuest);
    EXPECT_EQ(Stored("fTransferTime", 127).toString(), QStringLiteral("2012-06-13 09:05:07"));
    // Not rounded: 127 / 18 and 100 / 18 have no short decimal form.
    EXPECT_DOUBLE_EQ(Stored("fValue2", 127).toDouble(), 127 / 18.0);
    EXPECT_DOUBLE_EQ(Stored("fValue2", 100).toDouble(), 100 / 18.0);
    EXPECT_EQ(Stored("fOrdinalValue", 127).toInt(), 127);
    EXPECT_EQ(Stored("fDate", 127).toString(), QStringLiteral("2012-06-13"));
    EXPECT_EQ(Stored("fTime", 127).toString(), QStringLiteral("07:05:00"));
    EXPECT_EQ(Stored("fDateTime", 127).toString(), QStringLiteral("2012-06-13 07:05:00"));
    EXPECT_EQ(Stored("fWeek", 127).toInt(), 4);
    EXPECT_EQ(Stored("fMeterID", 127).toString(), QStringLiteral("M-1"));
    EXPECT_EQ(Stored("fMeterType", 127).toInt(), 5);
    EXPECT_EQ(Stored("fSlotType", 127).toInt(), 1);
    EXPECT_EQ(Stored("fSlotType", 601).toInt(), 7);
    // 127 lies between the targets and gets 3, and 601 lies above the high target and gets 1, the
    // codes the classification test below gives for 180 and 181.
    EXPECT_EQ(Stored("fValueHiLow", 127).toInt(), 3);
    EXPECT_EQ(Stored("fValueHiLow", 601).toInt(), 1);
    // A value within range stores NULL here, although OverRangeCode gives 0 for it. 601 is above
    // 600 and stores 1.
    EXPECT_TRUE(Stored("fValueOverRange", 127).isNull());
    EXPECT_EQ(Stored("fValueOverRange", 601).toInt(), 1);
    // Code 4 on a model other than Tavin or Xevo is a control reading.
    EXPECT_EQ(Stored("fValueType", 601).toInt(), 3);
    EXPECT_EQ(Stored("fValueStatus", 601).toInt(), 2);
    EXPECT_EQ(Stored("fControl", 601).toInt(), 4);
    // Code 0 gives value type 1.
    EXPECT_EQ(Stored("fValueType", 100).toInt(), 1);

    // Both dates take the earliest stored reading's day at midnight, 2012-06-10. The last transfer
    // date takes a time of its own.
    EXPECT_EQ(PatientValue("fLast_record_date").toString(), QStringLiteral("2012-06-10 00:00:00"));
    EXPECT_EQ(PatientValue("fFirst_transfer_date").toString(), QStringLiteral("2012-06-10 00:00:00"));
    EXPECT_EQ(PatientValue("fLast_transfer_date").toString(), QStringLiteral("2012-06-13 09:05:05"));
    EXPECT_EQ(PatientValue("fLast_transfer_meter").toString(), QStringLiteral("Vorlen Zarnik"));
    // A successful transfer empties both temporary tables and leaves no widget open.
    EXPECT_EQ(Count("Temp_Meters") + Count("Temp_Records"), 0);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}

TEST_F(TransferTest, ThePatientIsLookedUpAmongTheLoggedInProvidersPatientsOnly)
{
    AddPatient(50, 77, "Doe,Jane");
    AddPatient(51, kGuest, "Doe,Jane");
    AddPatient(52, 77, "Roe,Other");
    PutItem("2012-06-13 07:05:00 126 1\r\n");
    // Two patients are named Doe,Jane, and only 51 belongs to kGuest, so the reading goes to 51
    // and not to 50.
    ASSERT_EQ(Import(QStringLiteral("Doe,Jane")).Code(), 0);
    ASSERT_EQ(Transfer().appended, 1);
    EXPECT_EQ(Stored("fPatientID", 126).toInt(), 51);

    PutItem("2012-06-13 08:05:00 127 1\r\n");
    // Roe,Other exists only under provider 77, so the name is reported as unknown, lastPatient
    // stays empty and nothing is stored.
    ASSERT_EQ(Import(QStringLiteral("Roe,Other")).Code(), 0);
    const ReadingsTransferResult result = Transfer();
    EXPECT_EQ(result.appended, 0);
    EXPECT_EQ(result.unknownPatients, QStringList{QStringLiteral("Roe,Other")});
    EXPECT_TRUE(result.lastPatient.isEmpty());
    EXPECT_EQ(Count("Result_Log"), 1);
}

TEST_F(TransferTest, AnUncheckedMeterRowOrMissingSlotHoursStoreNothing)
{
    PutItem("2012-06-13 07:05:00 126 1\r\n");
    ASSERT_EQ(Import().Code(), 0);
    // With the meter row unchecked, none of its readings is stored, yet the temporary records are
    // cleared all the same.
    dm->ExecSQL(QStringLiteral("Update Temp_Meters set fCheck=0"));
    EXPECT_EQ(Transfer().appended, 0);
    EXPECT_EQ(Count("Temp_Records"), 0);

    // A second import refills the temporary tables the transfer above emptied.
    ASSERT_EQ(Import().Code(), 0);
    ReadingsTransferInput input = TransferInput();
    // Without slot hours the transfer still ends Done but stores nothing. It gives one message and
    // lists each reading as the temporary table shows it: two-digit-year date, time and value.
    input.slotHours.reset();
    input.slotError = QStringLiteral("'' holds no valid hour");
    const ReadingsTransferResult result = TransferDownload(dm->adoConn, input);
    EXPECT_EQ(result.outcome, TransferOutcome::Done);
    EXPECT_EQ(result.appended, 0);
    EXPECT_EQ(Count("Result_Log"), 0);
    EXPECT_EQ(result.messages.size(), 1);
    EXPECT_EQ(result.dropped, QStringList{QStringLiteral("12-06-13 07:05:00 126")});
}

// A meter's two-digit year is a year from 2000 on, and the temporary table shows the date with a
// two-digit year again: each reading is stored in its own year whatever year it is now, and a
// second download of the same readings finds them stored.
TEST_F(TransferTest, AMetersYearIsStoredInItsCenturyAndARepeatedDownloadFindsIt)
{
    struct Case {
        const char *dateTime;
        int value;
    };
    // The dates lie at both ends of the two-digit range and on both sides of 2061/2062 and
    // 2075/2076. A reading put in another century would show in fDateTime.
    const Case cases[] = {{"2000-02-29 06:00:00", 100}, {"2061-12-31 23:59:00", 101}, {"2062-01-01 00:00:00", 102},
                          {"2075-06-30 12:00:00", 103}, {"2076-01-01 00:00:00", 104}, {"2099-12-31 23:59:00", 105}};
    std::string records;
    for (const Case &c : cases)
        records += std::string(c.dateTime) + " " + std::to_string(c.value) + " 0\r\n";
    PutItem(records);
    ASSERT_EQ(Import().Code(), 0);
    const ReadingsTransferResult result = Transfer();
    ASSERT_EQ(result.appended, 6) << result.messages.join(QLatin1Char('\n')).toStdString();
    for (const Case &c : cases) {
        EXPECT_EQ(Stored("fDateTime", c.value).toString().toStdString(), c.dateTime);
        EXPECT_EQ(Stored("fDate", c.value).toString().toStdString(), std::string(c.dateTime, 10));
    }
    // The earliest date is 2000-02-29, a day that exists in 2000 but not in 1900.
    EXPECT_EQ(result.earliest, QDate(2000, 2, 29));

    PutItem(records);
    // Every reading is in Result_Log already, so the import returns -1 and leaves no row checked.
    EXPECT_EQ(Import().Code(), -1);
    EXPECT_EQ(Count("Temp_Records", "fCheck=1"), 0);
}

// The user is told of every reading the transfer leaves out.
TEST_F(TransferTest, AReadingThatCannotBeStoredIsNamed)
{
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-06-13 08:05:00 127 1\r\n2012-06-13 09:05:00 128 1\r\n");
    ASSERT_EQ(Import().Code(), 0);
    // Rows an older import left, read by no meter conversion.
    dm->ExecSQL(QStringLiteral("Update Temp_Records set fTime='25:61:00' where fOrdinalValue='127'"));
    dm->ExecSQL(QStringLiteral("Update Temp_Records set fDate='12-02-30' where fOrdinalValue='128'"));
    const ReadingsTransferResult result = Transfer();
    // Only 126 is stored. The other two rows are named in row order with the texts the temporary
    // table holds.
    EXPECT_EQ(result.appended, 1);
    EXPECT_EQ(result.dropped,
              (QStringList{QStringLiteral("12-06-13 25:61:00 127"), QStringLiteral("12-02-30 09:05:00 128")}));
    EXPECT_EQ(Count("Result_Log"), 1);
}

TEST_F(TransferTest, AFullDiskStoresNoneAndKeepsTheDownloadForAnotherTry)
{
    PutItem(Readings(1500));
    ASSERT_EQ(Import().Code(), 0);
    // Capping max_page_count at the current page count leaves no room for new rows, so the
    // transfer's first insert finds the database full.
    const int pages = dm->adoConn.QueryValue(QStringLiteral("PRAGMA page_count"))->toInt();
    dm->adoConn.QueryValue(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    const ReadingsTransferResult failed = Transfer();
    // The failure rolls everything back: no Result_Log row, all 1500 temporary rows kept, and the
    // patient's last meter untouched.
    EXPECT_EQ(failed.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("full"))) << failed.error.toStdString();
    EXPECT_EQ(Count("Result_Log"), 0);
    EXPECT_EQ(Count("Temp_Records"), 1500);
    EXPECT_TRUE(PatientValue("fLast_transfer_meter").isNull());

    // Raising the cap lets the same kept rows go through on the next try.
    dm->adoConn.QueryValue(QStringLiteral("PRAGMA max_page_count=1000000"));
    EXPECT_EQ(Transfer().appended, 1500);
    EXPECT_EQ(Count("Result_Log"), 1500);
}

TEST_F(TransferTest, ATransferKilledInTheMiddleOrAfterTheEndLeavesNoneOrAll)
{
    PutItem(Readings(1500));
    ASSERT_EQ(Import().Code(), 0);
    // With 700 the child marks and waits after 700 of 1500 readings. With 0 the expectations below
    // show the mark is never written, and the child reaches the end, reported as 'e'.
    for (const int stopAfter : {700, 0}) {
        // The child works on a connection of its own and tells the parent where it stands.
        const char where = test::KillChildAtMark([&](int markFd) {
            SqliteDb db;
            // The child opens the fixture's database file with the same key through a connection
            // of its own.
            if (!db.Open(databasePath, QByteArrayLiteral("8317QWPkrtB")))
                _exit(2);
            ReadingsTransferInput input = TransferInput();
            input.afterReading = [&](int count) {
                // Writing the mark and then pausing holds the child in the middle of the transfer
                // until the parent kills it.
                if (count == stopAfter) {
                    (void)!write(markFd, "m", 1);
                    pause();
                }
            };
            TransferDownload(db, input);
        });
        // A kill in the middle must leave Result_Log empty and the download whole. A run to the
        // end leaves everything stored and the temporary rows gone.
        if (stopAfter != 0) {
            EXPECT_EQ(where, 'm');
            EXPECT_EQ(Count("Result_Log"), 0);
            EXPECT_EQ(Count("Temp_Records"), 1500);
        } else {
            EXPECT_EQ(where, 'e');
            EXPECT_EQ(Count("Result_Log"), 1500);
            EXPECT_EQ(Count("Temp_Records"), 0);
        }
    }
}

TEST(ReadingClassification, ResultAgainstTargetsAndOverRange)
{
    // The targets are high 180, low 80 and hypo 70. Above 180 gives 1, 80 to 180 gives 3, 71 to 79
    // gives 2, and 70 or below gives 4.
    const std::pair<int, int> results[] = {{181, 1}, {180, 3}, {80, 3}, {79, 2}, {71, 2}, {70, 4}, {40, 4}};
    for (const auto &[value, code] : results)
        EXPECT_EQ(StoredResultCode(ClassifyGlucose(value, {180, 80, 70}, 1.0f)), code) << value;
    // The range is 20 to 600: 601 gives 1, 19 gives 2, and both bounds give 0.
    const std::pair<int, int> ranges[] = {{601, 1}, {19, 2}, {20, 0}, {600, 0}};
    for (const auto &[value, code] : ranges)
        EXPECT_EQ(OverRangeCode(value, 600, 20), code) << value;
}

TEST(ReadingClassification, TypeAndStatusFollowTheModel)
{
    struct Case {
        int code;
        const char *model;
        int type, status;
    };
    // The model text decides the meaning of a code. Code 4 is type 1, status 1 on one model but
    // type 3, status 2 on another, and a longer model name does not count as the shorter one.
    const Case cases[] = {{1, "VORLEN XEVO", 3, 2},     {3, "VORLEN TAVIN", 2, 2}, {4, "VORLEN TAVIN", 1, 1},
                          {4, "VORLEN SIBRA", 3, 2},    {1, "VORLEN SIBRA", 1, 1}, {12, "VORLEN SIBRA", 2, 2},
                          {1, "VORLEN TAVIN II", 1, 1}, {7, "VORLEN XEVO", 1, 1}};
    for (const Case &c : cases) {
        const ValueTypeStatus got = TypeAndStatusOf(c.code, QLatin1String(c.model));
        EXPECT_EQ(got.type, c.type) << c.code << " " << c.model;
        EXPECT_EQ(got.status, c.status) << c.code << " " << c.model;
    }
}

// A meter's clock knows no clock change: a reading in the hour that the local clock skips keeps
// its time as the meter gave it.
TEST_F(TransferTest, AReadingInTheSkippedHourOfAClockChangeKeepsItsTime)
{
    test::ScopedTimeZone berlin("Europe/Berlin");
    // Where the zone data skips 02:00 to 03:00 on that day, this local time is invalid. Without
    // that data the test ends skipped.
    const bool gapIsInvalid = !QDateTime(QDate(2013, 3, 31), QTime(2, 30)).isValid();
    PutItem("2013-03-31 02:30:00 131 1\r\n");
    const int imported = Import().Code();
    const ReadingsTransferResult result = Transfer();
    const QString skipped = Stored("fDateTime", 131).toString();
    const int stored = Count("Result_Log");
    // The zone is restored before any assertion or skip, so a stopped test cannot leave
    // Europe/Berlin set for later tests.
    berlin.Restore();
    if (!gapIsInvalid)
        VMK_SKIP_WHEN_MISSING("the time zone data for Europe/Berlin");
    ASSERT_EQ(imported, 0);
    ASSERT_EQ(result.outcome, TransferOutcome::Done) << result.error.toStdString();
    EXPECT_EQ(stored, 1);
    // The stored text keeps 02:30 exactly as the meter gave it.
    EXPECT_EQ(skipped, QStringLiteral("2013-03-31 02:30:00"));
}
