// The order of a dataset's rows: exactly the order the statement asks the database for, and the
// dataset's own sorts keep that order for ties and compare date-times as they are shown.

#include "data/dataset.h"
#include "data/sqlite_db.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// Rows stored out of key order, with every storage class in the sort column and ties in another.
class ReadOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.Open(QString::fromStdString(dir.file("order.dat")), "key", SqliteDb::OpenMode::CreateIfMissing));
        db.ExecScript("CREATE TABLE Mixed (fID INTEGER PRIMARY KEY, fWhen DATETIME, fGroup INTEGER, "
                      "  fName VARCHAR(20) COLLATE NOCASE);"
                      "INSERT INTO Mixed VALUES (7, '2012-06-13 08:00:00', 2, 'b');"
                      "INSERT INTO Mixed VALUES (3, '2012-06-13 07:59:59', 1, 'B');"
                      "INSERT INTO Mixed VALUES (9, NULL, 2, 'a');"
                      "INSERT INTO Mixed VALUES (1, '2012-06-13 08:00:00', 1, 'C');"
                      "INSERT INTO Mixed VALUES (5, 41, 3, 'c');"
                      "INSERT INTO Mixed VALUES (2, 40.5, 2, 'A');"
                      "INSERT INTO Mixed VALUES (8, '2012-06-13 08:00', 3, 'a');"
                      "INSERT INTO Mixed VALUES (4, X'00FF', 1, 'b');"
                      "INSERT INTO Mixed VALUES (6, '2011-12-31 23:59:59', 3, 'B');"
                      "INSERT INTO Mixed VALUES (10, '2012-06-13 08:00:00', 2, NULL);");
    }

    std::vector<qlonglong> DatabaseOrder(const QString &sql)
    {
        std::vector<qlonglong> ids;
        SqlStatement statement(db, sql);
        while (statement.Step())
            ids.push_back(statement.ColumnInteger(0));
        return ids;
    }

    // A dataset over the statement, open; it writes the table back by its key.
    std::unique_ptr<Dataset> OpenOrdered(const QString &sql)
    {
        auto ds = std::make_unique<Dataset>(&db);
        ds->SetUpdateTable(QStringLiteral("Mixed"), QStringLiteral("fID"));
        ds->SetSQL(sql);
        ds->Open();
        return ds;
    }

    static std::vector<qlonglong> Shown(const Dataset &ds)
    {
        std::vector<qlonglong> ids;
        for (int row = 0; row < ds.RecordCount(); ++row)
            ids.push_back(ds.ValueAt(row, QStringLiteral("fID")).toLongLong());
        return ids;
    }

    TempDir dir;
    SqliteDb db;
};

TEST_F(ReadOrderTest, RowsComeOutInTheDatabasesOwnOrder)
{
    const char *orders[] = {"fWhen, fID", "fWhen DESC, fID", "fGroup, fWhen DESC, fID DESC", "fName, fID",
                            "fGroup DESC, fName DESC, fID"};
    for (const char *order : orders) {
        SCOPED_TRACE(order);
        const QString sql = QStringLiteral("SELECT * FROM Mixed WHERE fID > :Low ORDER BY ") + QLatin1String(order);
        Dataset ds;
        ds.SetConnection(&db);
        ds.SetSQL(sql);
        ds.ParamByName(QStringLiteral("Low")).SetValue(0);
        ds.Open();
        const std::vector<qlonglong> expected =
            DatabaseOrder(QString(sql).replace(QLatin1String(":Low"), QLatin1String("0")));
        EXPECT_EQ(Shown(ds), expected);
        // The row current after the open is the first in that order.
        EXPECT_EQ(ds.FieldByName(QStringLiteral("fID")).AsInteger(), expected.front());
    }
}

TEST_F(ReadOrderTest, TheDatasetsOwnSortsKeepTheStatementsOrderForTies)
{
    const QString sql = QStringLiteral("SELECT * FROM Mixed ORDER BY fWhen DESC, fID");
    const std::unique_ptr<Dataset> opened = OpenOrdered(sql);
    Dataset &ds = *opened;
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), DatabaseOrder(QStringLiteral("SELECT * FROM Mixed ORDER BY fGroup, fWhen DESC, fID")));
    ds.SetSort(QString());
    EXPECT_EQ(Shown(ds), DatabaseOrder(sql));
    ds.Refresh();
    EXPECT_EQ(Shown(ds), DatabaseOrder(sql));
}

// A sort reads the rows' values as they are now: after an edit, the edited value counts.
TEST_F(ReadOrderTest, ASortAfterAnEditUsesTheNewValue)
{
    const QString sql = QStringLiteral("SELECT * FROM Mixed ORDER BY fGroup, fID");
    const std::unique_ptr<Dataset> opened = OpenOrdered(sql);
    Dataset &ds = *opened;
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), DatabaseOrder(sql));
    ASSERT_TRUE(ds.Locate(QStringLiteral("fID"), 1));
    ds.Edit();
    ds.FieldByName(QStringLiteral("fGroup")).SetValue(3);
    ds.Post();
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), (std::vector<qlonglong>{3, 4, 2, 7, 9, 10, 1, 5, 6, 8}));
}

// Readings stored across a clock change, in a zone where it happens and in UTC: the statement's
// order and the sort by date-time agree with the stored wall-clock texts, and Locate finds a
// reading of the skipped hour by the time it shows.
TEST(ClockChangeOrder, ASortByDateTimeKeepsTheStoredWallClockOrder)
{
    struct Case {
        const char *zone;
        std::vector<const char *> texts; // in stored order
    };
    const Case cases[] = {
        {"Europe/Berlin", {"2026-03-29 01:30:00", "2026-03-29 02:15:00", "2026-03-29 02:45:00", "2026-03-29 03:10:00"}},
        {"Europe/Berlin", {"2026-10-25 01:50:00", "2026-10-25 02:10:00", "2026-10-25 02:40:00", "2026-10-25 03:05:00"}},
        {"Australia/Sydney",
         {"2026-10-04 01:30:00", "2026-10-04 02:15:00", "2026-10-04 02:45:00", "2026-10-04 03:10:00"}},
        {"America/Santiago",
         {"2026-09-05 23:30:00", "2026-09-06 00:15:00", "2026-09-06 00:45:00", "2026-09-06 01:10:00"}},
        {"UTC", {"2026-03-29 01:30:00", "2026-03-29 02:15:00", "2026-03-29 02:45:00", "2026-03-29 03:10:00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone);
        TempDir dir;
        SqliteDb db;
        ASSERT_TRUE(db.Open(QString::fromStdString(dir.file("t.dat")), "key", SqliteDb::OpenMode::CreateIfMissing));
        db.Exec("CREATE TABLE T (fID INTEGER PRIMARY KEY, fAt DATETIME)");
        // Stored out of order, so that only the statement's ORDER BY puts them in place.
        for (auto it = c.texts.rbegin(); it != c.texts.rend(); ++it)
            db.Exec("INSERT INTO T (fAt) VALUES (?)", {QString::fromLatin1(*it)});
        Dataset ds(&db);
        ds.SetSQL("SELECT * FROM T ORDER BY fAt, fID");
        ds.Open();
        ds.SetSort("fAt,fID");
        ASSERT_EQ(ds.RecordCount(), int(c.texts.size()));
        for (int row = 0; row < ds.RecordCount(); ++row)
            EXPECT_EQ(ds.ValueAt(row, "fAt").toDateTime().toString("yyyy-MM-dd hh:mm:ss"),
                      QLatin1String(c.texts[size_t(row)]))
                << row;
        ds.SetSort("fAt DESC");
        EXPECT_EQ(ds.ValueAt(0, "fAt").toDateTime().toString("yyyy-MM-dd hh:mm:ss"), QLatin1String(c.texts.back()));
        const QDateTime second = ds.ValueAt(2, "fAt").toDateTime();
        ds.SetSort(QString());
        ASSERT_TRUE(ds.Locate("fAt", second));
        EXPECT_EQ(ds.RecNo(), 2);
    }
}

} // namespace
} // namespace vmk::test
