// Reading rows: stored wall-clock texts become the same local date-times on every path that
// reads them, every value of a long read is the one stored, and every read counts its rows.

#include "test_dataset_fixture.h"

#include "data/dataset_field.h"
#include "data/report_queries.h"
#include "support/scoped_env.h"

#include <QDateTime>
#include <functional>

namespace vmk::test {
namespace {

// In zones with clock changes: the day of the spring change (a skipped hour), of the autumn change
// (an hour twice), a change at midnight, and ordinary days, as the texts of a download give them.
const char *const kZones[] = {"Europe/Berlin", "America/Santiago", "Australia/Lord_Howe", "Australia/Sydney", "UTC"};
const char *const kStoredTexts[] = {"2013-03-31 01:59:59",
                                    "2013-03-31 02:30:00",
                                    "2013-03-31 03:00:00",
                                    "2013-10-27 02:30:00",
                                    "2013-10-27 03:30:00",
                                    "2012-09-02 00:00:00",
                                    "2012-09-01 23:59:59",
                                    "2013-04-07 01:45:00",
                                    "2012-06-13 12:00:00.5",
                                    "2012-06-13",
                                    "07:05",
                                    "2012-6-3 7:05:09"};

// Every path gives one value: a stored text alone, from its bytes, through a dataset read. Where
// the wall-clock time exists it is a local date-time showing it; where the clock skipped it, it
// still shows the stored wall-clock time.
TEST(WallClockConversion, EveryPathGivesTheLocalDateTimeOfTheStoredText)
{
    for (const char *zone : kZones) {
        ScopedTimeZone timeZone(zone);
        TempDir dir;
        SqliteDb db;
        ASSERT_TRUE(db.Open(QString::fromStdString(dir.file("t.dat")), "key", SqliteDb::OpenMode::CreateIfMissing));
        db.Exec("CREATE TABLE T (fID INTEGER PRIMARY KEY, fAt DATETIME)");
        for (const char *text : kStoredTexts)
            db.Exec("INSERT INTO T (fAt) VALUES (?)", {QString::fromLatin1(text)});
        Dataset ds(&db);
        ds.SetSQL("SELECT fAt FROM T ORDER BY fID");
        ds.Open();
        int row = 0;
        for (const char *text : kStoredTexts) {
            const std::string what = std::string(zone) + " " + text;
            const QDateTime alone = FieldValueFromStorage(FieldType::DateTime, QString::fromLatin1(text)).toDateTime();
            const QDateTime bytes = FieldValueFromText(FieldType::DateTime, text).toDateTime();
            const QDateTime read = ds.ValueAt(row++, 0).toDateTime();
            ASSERT_TRUE(alone.isValid()) << what;
            for (const QDateTime &other : {bytes, read}) {
                EXPECT_EQ(other, alone) << what;
                EXPECT_EQ(other.timeSpec(), alone.timeSpec()) << what;
                EXPECT_EQ(other.date(), alone.date()) << what;
                EXPECT_EQ(other.time(), alone.time()) << what;
            }
            // Where the wall-clock time exists, the value's instant is one the local clock shows
            // as that time (in an hour that comes twice, either of them).
            if (QDateTime(alone.date(), alone.time()).isValid()) {
                const QDateTime local = QDateTime::fromMSecsSinceEpoch(alone.toMSecsSinceEpoch(), Qt::LocalTime);
                EXPECT_EQ(local.date(), alone.date()) << what;
                EXPECT_EQ(local.time(), alone.time()) << what;
            }
            const QString shown = QString::fromLatin1(text);
            if (shown.size() == 19) {
                EXPECT_EQ(alone.toString("yyyy-MM-dd hh:mm:ss"), shown) << what;
            }
        }
    }
}

// A read keeps each stored date-time as its date and wall-clock time and makes the local
// date-time when a value is asked for: in the zone of the read, by the dataset and by a copy of its
// rows alike, also when the system's zone changed since.
TEST(WallClockConversion, ValuesAskedForLaterAreTheLocalDateTimesOfTheRead)
{
    ScopedTimeZone berlin("Europe/Berlin");
    TempDir dir;
    SqliteDb db;
    ASSERT_TRUE(db.Open(QString::fromStdString(dir.file("t.dat")), "key", SqliteDb::OpenMode::CreateIfMissing));
    db.Exec("CREATE TABLE T (fID INTEGER PRIMARY KEY, fAt DATETIME)");
    std::vector<QDateTime> expected;
    for (const char *text : kStoredTexts) {
        db.Exec("INSERT INTO T (fAt) VALUES (?)", {QString::fromLatin1(text)});
        expected.push_back(FieldValueFromStorage(FieldType::DateTime, QString::fromLatin1(text)).toDateTime());
    }
    Dataset ds(&db);
    ds.SetSQL("SELECT fAt FROM T ORDER BY fID");
    ds.Open();
    const DatasetSnapshot copy(ds);
    ScopedTimeZone santiago("America/Santiago");
    for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
        const QDateTime &want = expected[size_t(row)];
        const std::string what = kStoredTexts[row];
        for (const QDateTime &got : {ds.ValueAt(row, 0).toDateTime(), copy.Value(row, 0).toDateTime()}) {
            EXPECT_EQ(got, want) << what;
            EXPECT_EQ(got.timeSpec(), want.timeSpec()) << what;
            EXPECT_EQ(got.offsetFromUtc(), want.offsetFromUtc()) << what;
        }
        for (const std::optional<WallClock> &at : {ds.WallClockAt(row, 0), copy.WallClockAt(row, 0)}) {
            ASSERT_TRUE(at.has_value()) << what;
            EXPECT_EQ(at->Date(), want.date()) << what;
            EXPECT_EQ(at->Time(), want.time()) << what;
        }
    }
}

// A value read moves with the local clock: two weeks on across a clock change it shows the same
// wall-clock time.
TEST(WallClockConversion, AReadDateTimeMovedAcrossAClockChangeKeepsItsWallClockTime)
{
    struct Case {
        const char *zone;
        const char *text;
    };
    const Case cases[] = {{"Europe/Berlin", "2026-03-20 08:00:00"},
                          {"Europe/Berlin", "2026-10-20 08:00:00"},
                          {"Australia/Sydney", "2026-09-25 08:00:00"},
                          {"America/Santiago", "2026-08-30 08:00:00"}};
    for (const Case &c : cases) {
        ScopedTimeZone timeZone(c.zone);
        const QDateTime read = FieldValueFromText(FieldType::DateTime, c.text).toDateTime();
        const QDateTime moved = read.addDays(14).toLocalTime();
        EXPECT_EQ(moved.time(), QTime(8, 0)) << c.zone << " " << c.text;
        EXPECT_EQ(moved.date(), read.date().addDays(14)) << c.zone << " " << c.text;
    }
}

TEST(WallClockConversion, TextsThatAreNoDateTimeStayAsTheyAre)
{
    for (const char *text : {"13.06.2012", "2012-02-30", "2012-06-13 25:00:00", "2012-06-13 12:0", "12345",
                             "2012-06-13x", "", "12:30:5"}) {
        const QVariant stored = QString::fromLatin1(text);
        EXPECT_EQ(FieldValueFromStorage(FieldType::DateTime, stored), stored) << text;
        EXPECT_EQ(FieldValueFromText(FieldType::DateTime, text), stored) << text;
    }
}

// Every read counts its rows, an unchanged reopen too: the count tells how often a list was read.
TEST_F(DatasetFixture, EveryReadCountsItsRows)
{
    Dataset ds(&db);
    ds.SetUpdateTable("People", "fID");
    ds.SetSQL("SELECT * FROM People ORDER BY fID");
    struct Case {
        const char *read;
        std::function<void()> act;
    };
    const Case cases[] = {{"Open", [&] { ds.Open(); }},
                          {"Open after Close",
                           [&] {
                               ds.Close();
                               ds.Open();
                           }},
                          {"the same text set again, then Open",
                           [&] {
                               ds.SetSQL("SELECT * FROM People ORDER BY fID");
                               ds.Open();
                           }},
                          {"Requery", [&] { ds.Requery(); }},
                          {"Refresh", [&] { ds.Refresh(); }}};
    for (const Case &c : cases) {
        const qint64 before = ds.RowsRead();
        c.act();
        EXPECT_EQ(ds.RowsRead() - before, 3) << c.read;
    }
}

// Many rows of every stored class: nulls, integers and floats in text, integer and float
// columns, non-ASCII and long texts, blobs, date-times that are no dates.
class LongReadTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        db.ExecScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2600) "
            "INSERT INTO People (fName, fBorn, fDay, fAt, fScore, fActive, fSlot, fComment) "
            "SELECT CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN 'Zo' || char(235) || i WHEN 2 THEN i "
            "  ELSE printf('%040d', i) END, "
            "  CASE WHEN i % 7 = 0 THEN 'not a date' ELSE datetime('2012-03-25', '+' || (i * 37) || ' minutes') END, "
            "  date('2012-03-25', '+' || (i / 40) || ' days'), time(i * 61, 'unixepoch'), "
            "  CASE WHEN i % 3 = 0 THEN i / 4.0 ELSE i END, i % 2, CASE WHEN i % 11 = 0 THEN 2.5 ELSE i % 8 END, "
            "  CASE WHEN i % 13 = 0 THEN CAST(x'00ff' || i AS BLOB) ELSE 'n' || i END FROM n");
    }

    // Every value of every row is the one the stored item gives, in the statement's order.
    void ExpectEveryValueAsStored()
    {
        const QString sql = "SELECT * FROM People ORDER BY fDay DESC, fID";
        Dataset ds(&db);
        ds.SetSQL(sql);
        ds.Open();
        ASSERT_EQ(ds.RecordCount(), 2603);
        SqlStatement stored(db, sql);
        int row = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
            ASSERT_TRUE(stored.Step());
            for (int i = 0; i < stored.ColumnCount(); ++i) {
                const Field &field = ds.Fields(i);
                EXPECT_EQ(field.Value(), FieldValueFromStorage(field.DataType(), stored.ColumnValue(i)))
                    << "row " << row << ", " << field.FieldName().toStdString();
            }
        }
        EXPECT_EQ(row, 2603);
    }
};

// Each value of a long read is converted as the stored item gives it.
TEST_F(LongReadTest, GivesEveryValueAsStored)
{
    ExpectEveryValueAsStored();
}

// A statement that fails part way through a long read leaves the dataset closed, and it opens
// again.
TEST_F(DatasetFixture, ALongReadThatFailsPartWayLeavesTheDatasetClosed)
{
    db.ExecScript("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                  "INSERT INTO People (fName, fSlot) SELECT 'P' || i, i FROM n");
    Dataset ds(&db);
    ds.SetSQL("SELECT fID, CASE WHEN fSlot > 2500 THEN abs(-9223372036854775807 - 1) ELSE fName END AS fName "
              "FROM People");
    EXPECT_THROW(ds.Open(), DatabaseError);
    EXPECT_FALSE(ds.Active());
    ds.SetSQL("SELECT fID, fName FROM People");
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 3003);
}

TEST(SqliteDbCache, ThePageCacheHoldsTheWorkingSetOfALargeFile)
{
    TempDir dir;
    SqliteDb db;
    ASSERT_TRUE(db.Open(QString::fromStdString(dir.file("cache.dat")), "key", SqliteDb::OpenMode::CreateIfMissing));
    // A negative size is in KiB: at least 64 MiB, where the library's default is 2 MB.
    EXPECT_LE(db.QueryValue("PRAGMA cache_size")->toLongLong(), -64 * 1024);
}

} // namespace
} // namespace vmk::test
