/*
 * Tests the step that copies database rows and header data into plain report structures. The
 * fixture creates an SQLite file in a temporary folder with a Readings table and a People table,
 * and each test opens Dataset objects on that connection. The readings tests check the copied
 * fields, that CR LF in comments becomes a line feed, that the cursor stays where it was and how a
 * missing column is reported. The header test builds the header from the current records of a
 * patient and a provider dataset. HideZeroMarkText is checked against zero, negative and other
 * marks.
 */
#include "data/dataset.h"
#include "data/sqlite_db.h"
#include "reports/hide_zero_mark_text.h"
#include "reports/report_snapshot.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace vmk;
using namespace vmk::test;

namespace {

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is created if it is missing and opened with a key.
        ASSERT_TRUE(db.Open(QString::fromStdString(dir.file("r.dat")), "key", SqliteDb::OpenMode::CreateIfMissing));
        // Row 1 holds a comment with CR LF, and row 2 holds a non-numeric value "HI" and a NULL
        // comment, so both kinds of conversion are exercised.
        db.ExecScript(
            "CREATE TABLE Readings (fID INTEGER PRIMARY KEY, fDate DATE, fTime TIME, fSlotTypeStr TEXT, "
            "  fCal_Value TEXT, fValueTypeoldStr TEXT, fValueStatusStr TEXT, fComment TEXT);"
            "INSERT INTO Readings VALUES (1, '2012-06-01', '07:05:00', 'Before Breakfast', '112', 'Normal', "
            "  'Normal', 'line one' || char(13) || char(10) || 'line two'),"
            "  (2, '2012-06-02', '21:30:15', 'Night', 'HI', 'Normal', 'Excluded', NULL);"
            "CREATE TABLE People (fID INTEGER PRIMARY KEY, fFirstName TEXT, fMiddleName TEXT, fLastName TEXT, "
            "  fTarget_Hi INTEGER, fTarget_Lo INTEGER, fTarget_Hypo INTEGER);"
            "INSERT INTO People VALUES (1, 'Anna', '', 'Berg', 130, 110, 90), (2, 'Ole', 'K', 'Lund', 140, 100, 70);");
    }

    void Open(Dataset &ds, const char *sql)
    {
        // The connection and the SQL are set before Open.
        ds.SetConnection(&db);
        ds.SetSQL(QLatin1String(sql));
        ds.Open();
    }

    TempDir dir;
    // Members are destroyed in reverse order, so db is destroyed before dir.
    SqliteDb db;
};

} // namespace

TEST_F(SnapshotTest, CopiesTheReadingsWithoutMovingTheCursor)
{
    Dataset readings;
    Open(readings, "SELECT * FROM Readings ORDER BY fID");
    // The cursor is left on the last record, and after the snapshot RecNo must still be 2.
    readings.Last();
    QStringList errors;
    const std::vector<DataListRow> rows = SnapshotDataList(readings, errors);
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date, QDate(2012, 6, 1));
    EXPECT_EQ(rows[0].time, QStringLiteral("07:05:00"));
    EXPECT_EQ(rows[0].slot, QStringLiteral("Before Breakfast"));
    EXPECT_EQ(rows[0].comment, QStringLiteral("line one\nline two"));
    EXPECT_EQ(rows[1].value, QStringLiteral("HI"));
    EXPECT_EQ(rows[1].status, QStringLiteral("Excluded"));
    EXPECT_EQ(readings.RecNo(), 2);
}

TEST_F(SnapshotTest, AMissingFieldIsAPrintErrorAndTheRowsPrintWithoutIt)
{
    Dataset readings;
    // The query leaves out fComment, so the snapshot must report it and still copy every row.
    Open(readings, "SELECT fID, fDate, fTime, fSlotTypeStr, fCal_Value, fValueTypeoldStr, fValueStatusStr "
                   "FROM Readings");
    QStringList errors;
    const std::vector<DataListRow> rows = SnapshotDataList(readings, errors);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Field 'fComment' not found")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, QStringLiteral("112"));
    EXPECT_TRUE(rows[0].comment.isEmpty());
}

TEST_F(SnapshotTest, TheHeaderNamesTheCurrentPatientAndProvider)
{
    // The fake UI services and clock are installed for the duration of this test.
    ScopedFakeUi ui;
    Dataset patients, providers;
    Open(patients, "SELECT * FROM People ORDER BY fID");
    Open(providers, "SELECT * FROM People ORDER BY fID");
    // patients stays on its first record (Anna) and providers is moved to its last (Ole), so each
    // side is read from its own current record.
    providers.Last();
    HeaderChoices choices{QStringLiteral("Female"), QStringLiteral("Last 30 days"), QDate(2012, 5, 14),
                          QDate(2012, 6, 13), QStringLiteral("mg/dL")};
    const auto format = [](double value) { return QString::number(value); };
    ReportHeader h = ReadReportHeader(patients, providers, choices, format);
    EXPECT_TRUE(h.hasPatient);
    // An empty middle name is dropped, which gives "Anna, Berg" beside "Ole, K, Lund".
    EXPECT_EQ(h.patient, QStringLiteral("Anna, Berg"));
    EXPECT_EQ(h.provider, QStringLiteral("Ole, K, Lund"));
    EXPECT_EQ(h.dateRange, QStringLiteral("2012-05-14 - 2012-06-13"));
    EXPECT_EQ(h.reportDate, QStringLiteral("2012-06-13"));
    EXPECT_EQ(h.high, QStringLiteral("130"));
    EXPECT_EQ(h.hypo, QStringLiteral("90"));

    // With "All" the text itself is printed instead of the two dates that "Last 30 days" gave.
    choices.dateRangeText = QStringLiteral("All");
    EXPECT_EQ(ReadReportHeader(patients, providers, choices, format).dateRange, QStringLiteral("All"));

    Dataset nobody;
    Open(nobody, "SELECT * FROM People WHERE fID < 0");
    // An empty patient dataset gives hasPatient false and an empty patient name.
    h = ReadReportHeader(nobody, providers, choices, format);
    EXPECT_FALSE(h.hasPatient);
    EXPECT_TRUE(h.patient.isEmpty());
}

TEST(MarkText, ZeroMarksDisappearAndOthersStay)
{
    const struct {
        const char *mark;
        const char *shown;
    } cases[] = {{"0", ""},    {"0%", ""},         {"0.0 %", ""},      {"-3", ""},
                 {"12", "12"}, {"25.5%", "25.5%"}, {"Night", "Night"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(HideZeroMarkText(QLatin1String(c.mark)), QLatin1String(c.shown)) << c.mark;
}
