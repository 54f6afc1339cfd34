/*
 * Tests importing a meter download into Temp_Meters and Temp_Records and checking it against
 * Result_Log. PutItem sets up a download and Import runs it, giving a code, counts, messages and
 * rejected lines; Transfer appends the temporary rows to Result_Log. Codes seen here are 0 for
 * success, -1 when a reading is already stored, -2 when the check halves differ and -3 when the
 * import fails.
 */
#include "readings_fixture.h"

#include "data/schema.h"
#include "data/sqlite_db.h"

#include <QApplication>

using namespace vmk;
using vmk::test::ReadingsFixture;

namespace {

using ImportTest = ReadingsFixture;

} // namespace

// The text is split at its first carriage return. Without one it is never equal, while "\r" gives
// two equal empty halves.
TEST(CheckValueHalves, AreComparedAroundTheFirstCarriageReturn)
{
    const std::pair<const char *, bool> cases[] = {
        {"12345\r12345", true}, {"12345\r12346", false}, {"12345", false}, {"\r", true}, {"", false}};
    for (const auto &[text, equal] : cases)
        EXPECT_EQ(CrcHalvesEqual(QLatin1String(text)), equal) << text;
}

TEST_F(ImportTest, ReadingsGoToTheTemporaryTablesWithoutAnyWindow)
{
    // Lines: 126; 99 with a one-digit month and day and an extra field; an empty line; a line of
    // two fields; and 140 with a date without dashes.
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-6-3 12:00:00 99 0 extra\r\n\r\n2012-06-14 08:00:00\r\n"
            "20120615 09:00:00 140 1\r\n");
    const ReadingsImportResult result = Import();
    EXPECT_EQ(result.Code(), 0);
    EXPECT_EQ(result.records, 3);
    // checked counts rows marked fCheck 1, that is, not found among the stored readings.
    EXPECT_EQ(result.checked, 3);
    EXPECT_EQ(result.fieldNames, QStringLiteral("FDate,FTime,fOrdinalValue,FValueType"));
    EXPECT_EQ(Count("Temp_Meters"), 1);
    EXPECT_EQ(Value(QStringLiteral("fPatient"), "Temp_Meters").toString(), QStringLiteral("Home,Home"));
    // The empty line and the line of two fields make no row.
    EXPECT_EQ(Count("Temp_Records"), 3);
    EXPECT_EQ(Temp("fDate", "fOrdinalValue='126'").toString(), QStringLiteral("12-06-13"));
    EXPECT_EQ(Temp("fTime", "fOrdinalValue='126'").toString(), QStringLiteral("07:05:00"));
    EXPECT_EQ(Temp("fValue1", "fOrdinalValue='126'").toString(), QStringLiteral("126"));
    EXPECT_EQ(Temp("fValueType", "fOrdinalValue='126'").toString(), QStringLiteral("1"));
    EXPECT_EQ(Temp("fDate", "fOrdinalValue='99'").toString(), QStringLiteral("12-06-03"));
    // A date without "-" is the first of January 1900.
    EXPECT_EQ(Temp("fDate", "fOrdinalValue='140'").toString(), QStringLiteral("00-01-01"));
    // No window is created during the import.
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
}

TEST_F(ImportTest, TheDuplicateWindowReachesBothSidesOfAReadingsTime)
{
    struct Case {
        const char *stored;
        int value;
        const char *meter;
        bool duplicate;
    };
    // A stored reading counts as the same one within one second either side. Two seconds off,
    // another value, another meter or another day do not match.
    const Case cases[] = {
        {"2012-06-13 07:05:00", 126, "M-1", true},  {"2012-06-13 07:04:59", 126, "M-1", true},
        {"2012-06-13 07:05:01", 126, "M-1", true},  {"2012-06-13 07:04:58", 126, "M-1", false},
        {"2012-06-13 07:05:02", 126, "M-1", false}, {"2012-06-13 07:05:00", 127, "M-1", false},
        {"2012-06-13 07:05:00", 126, "M-2", false}, {"2012-06-12 07:05:00", 126, "M-1", false},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty Result_Log, so only its own stored reading matters.
        dm->ExecSQL(QStringLiteral("Delete from Result_Log"));
        // Any patient's reading counts.
        StoreReading(c.meter, c.stored, c.value, 12345);
        PutItem("2012-06-13 07:05:00 126 1\r\n");
        const ReadingsImportResult result = Import();
        EXPECT_EQ(result.Code(), c.duplicate ? -1 : 0) << c.stored << " " << c.value << " " << c.meter;
        // fCheck 0 marks a temporary row as already stored.
        EXPECT_EQ(Temp("fCheck").toInt(), c.duplicate ? 0 : 1) << c.stored;
    }
}

TEST_F(ImportTest, SomeStoredReadingsLeaveTheOthersChecked)
{
    StoreReading("M-1", "2012-06-13 07:05:01", 126);
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-06-13 08:00:00 130 1\r\n");
    const ReadingsImportResult result = Import();
    EXPECT_EQ(result.Code(), 0);
    EXPECT_EQ(result.records, 2);
    // 07:05:01 lies within a second of 07:05:00, so only the 08:00 reading stays checked.
    EXPECT_EQ(result.checked, 1);
}

TEST_F(ImportTest, AnUnreadableMeterTimeIsTheTestClocksNow)
{
    // The time "xx:yy" cannot be read, so the test clock's 10:20:30 is used with the meter's date.
    // That is one second from the stored 10:20:31; at 14:00 it matches nothing.
    ui->now = QDateTime(QDate(2020, 1, 1), QTime(10, 20, 30));
    StoreReading("M-1", "2012-06-13 10:20:31", 126);
    const auto duplicate = [this] {
        return IsDuplicateReading(dm->adoConn, QStringLiteral("M-1"), QStringLiteral("2012-06-13"),
                                  QStringLiteral("xx:yy"), QStringLiteral("126"));
    };
    EXPECT_TRUE(duplicate());
    ui->now = QDateTime(QDate(2020, 1, 1), QTime(14, 0, 0));
    EXPECT_FALSE(duplicate());
}

// A reading whose date or time is none would be shown and then never stored: it is not taken,
// and it is named for the user; the other readings of the download are taken as usual.
TEST_F(ImportTest, AReadingWhoseDateOrTimeIsNoneIsNamedAndTheOthersAreTaken)
{
    // An hour of 25, February 30, letters and a minute of 60 each give no date or time.
    const char *bad[] = {"2012-06-13 25:61:00 127 1", "2012-02-30 08:05:00 128 1", "2012-06-13 xx:yy 129 1",
                         "2012-06-13 12:60:00 130 1"};
    std::string records = "2012-06-13 07:05:00 126 1\r\n";
    for (const char *line : bad)
        records += std::string(line) + "\r\n";
    records += "2012-06-13 10:05:00 131 1\r\n";
    PutItem(records);
    const ReadingsImportResult result = Import();
    EXPECT_EQ(result.Code(), 0);
    // Only the first and last lines become rows; rejected lists the bad lines as given, in order.
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(result.checked, 2);
    EXPECT_EQ(Count("Temp_Records"), 2);
    EXPECT_EQ(Count("Temp_Records", "fOrdinalValue in ('126', '131')"), 2);
    QStringList expected;
    for (const char *line : bad)
        expected << QLatin1String(line);
    EXPECT_EQ(result.rejected, expected);
}

TEST_F(ImportTest, ALongMeterIdIsCutToItsStoredWidthSoARepeatedDownloadIsStoredOnce)
{
    const std::string id = "ABCDEFGHIJKLMNOPQ"; // 17 characters
    const std::string readings = "2012-06-13 07:05:00 126 1\r\n2012-06-13 08:05:00 127 1\r\n2012-06-13 09:05:00 "
                                 "128 1\r\n2012-06-13 10:05:00 129 1\r\n2012-06-13 11:05:00 131 1\r\n";
    PutItem(readings, id);
    ASSERT_EQ(Import().Code(), 0);
    // The 17-character ID is cut to its first 15 characters.
    EXPECT_EQ(Value(QStringLiteral("fMeterID"), "Temp_Meters").toString(), QStringLiteral("ABCDEFGHIJKLMNO"));
    ASSERT_EQ(Transfer().appended, 5);
    PutItem(readings, id);
    // The second download is found under the cut ID, so it reports -1 and its transfer adds no
    // rows.
    EXPECT_EQ(Import().Code(), -1);
    Transfer();
    EXPECT_EQ(Count("Result_Log"), 5);
}

TEST_F(ImportTest, ALineThatCannotBeReadIsDroppedAlone)
{
    // Both "1x6" and month 13, day 40 are dropped, each with its own message, and the two good
    // lines stay.
    PutItem("2012-06-13 07:05:00 126 1\r\n2012-06-13 08:05:00 1x6 1\r\n2012-13-40 09:05:00 128 1\r\n"
            "2012-06-13 10:05:00 129 1\r\n");
    const ReadingsImportResult result = Import();
    EXPECT_EQ(result.Code(), 0);
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(Count("Temp_Records"), 2);
    ASSERT_EQ(result.messages.size(), 2);
    EXPECT_TRUE(result.messages[0].contains(QStringLiteral("1x6"))) << result.messages[0].toStdString();
}

TEST_F(ImportTest, RefusedItemsAndFailuresLeaveTheRightRows)
{
    PutItem("2012-06-13 07:05:00 126 1\r\n", "M-1", "123\r124");
    // The halves 123 and 124 differ, so no meter row is written.
    EXPECT_EQ(Import().Code(), -2);
    EXPECT_EQ(Count("Temp_Meters"), 0);

    PutItem("2012-06-13 07:05:00 126 1\r\n");
    ASSERT_EQ(Import().Code(), 0);
    // A field list naming no column fails the whole import; the earlier download stays.
    PutItem("2012-06-13 07:05:00 126 1\r\n", "M-1", "1\r1", 4, "FDate,FTime,fOrdinalValue,fNoSuchField");
    // The error names the unknown field, and the earlier import's single row remains.
    const ReadingsImportResult failed = Import();
    EXPECT_EQ(failed.Code(), -3);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("fNoSuchField")));
    EXPECT_EQ(Count("Temp_Records"), 1);
}

TEST_F(ImportTest, AMeterCountBeyondTheBlockReadsOnlyTheItemsItHolds)
{
    PutItem("2012-06-13 07:05:00 126 1\r\n");
    // MeterCount exceeds the items in the block, and only the one item present is read.
    block->MeterCount = 1000;
    EXPECT_EQ(Import().Code(), 0);
    EXPECT_EQ(Count("Temp_Meters"), 1);
}

TEST_F(ImportTest, TheMmolValueIsRoundedToOneDecimal)
{
    PutItem("2012-06-13 07:05:00 120 1\r\n2012-06-13 08:05:00 99 1\r\n");
    ReadingsImportInput input;
    input.block = block.get();
    input.itemCount = 1;
    // With a factor of 1/18, 120 gives 6.667, which is stored as 6.7, and 99 gives 5.5.
    input.unitScale = 1.0f / 18;
    ASSERT_EQ(ImportDownload(dm->adoConn, input).Code(), 0);
    EXPECT_EQ(Temp("fValue2", "fOrdinalValue='120'").toString(), QStringLiteral("6.7"));
    EXPECT_EQ(Temp("fValue2", "fOrdinalValue='99'").toString(), QStringLiteral("5.5"));
}

TEST_F(ImportTest, TheDuplicateCheckSearchesAnIndexAddedToOlderDatabasesAtStartUp)
{
    // This is the same lookup shape as the duplicate check. Column 3 of SQLite's query plan rows
    // holds the detail text that names the index used.
    const QString plan = QStringLiteral("EXPLAIN QUERY PLAN Select fID from Result_Log where fMeterID=?1 and "
                                        "fOrdinalValue=?2 and fDateTime>=?3 and fDateTime<=?4 limit 1");
    auto detail = [this, &plan] {
        SqlStatement explain(dm->adoConn, plan);
        QString text;
        while (explain.Step())
            text += explain.ColumnValue(3).toString();
        return text;
    };
    EXPECT_TRUE(detail().contains(QStringLiteral("Result_Log_Duplicate"))) << detail().toStdString();

    // Without the index the plan no longer names it.
    dm->ExecSQL(QStringLiteral("Drop index Result_Log_Duplicate"));
    EXPECT_FALSE(detail().contains(QStringLiteral("Result_Log_Duplicate")));
    dm.reset();
    // A new data module adds the missing index back at start-up.
    CreateDataModule();
    EXPECT_TRUE(detail().contains(QStringLiteral("Result_Log_Duplicate"))) << detail().toStdString();
}
