// A statement's closing ORDER BY done on the rows as they are read: the rows come out exactly as
// the database orders them, and the dataset's own sorts keep using that order for ties.

#include "data/dataset.h"
#include "data/dataset_read_order.h"
#include "data/sqlite_db.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

TEST(TrailingOrder, SplitsOnlyAClosingOrderOfPlainColumns)
{
    struct Case {
        const char *sql;
        const char *statement; // nullptr: not split
        std::vector<std::pair<const char *, bool>> terms;
    };
    const Case cases[] = {
        {"Select * from T Where (a = :A) ORDER BY fDateTime,fID",
         "Select * from T Where (a = :A)",
         {{"fDateTime", false}, {"fID", false}}},
        {"select * from T order  by  b DESC , c asc ;", "select * from T", {{"b", true}, {"c", false}}},
        {"SELECT * FROM T\nORDER BY x\n", "SELECT * FROM T", {{"x", false}}},
        {"SELECT * FROM T ORDER BY x COLLATE NOCASE", nullptr, {}},
        {"SELECT * FROM T ORDER BY x LIMIT 3", nullptr, {}},
        {"SELECT * FROM T ORDER BY x + 1", nullptr, {}},
        {"SELECT * FROM T ORDER BY 2", nullptr, {}},
        {"SELECT * FROM (SELECT * FROM T ORDER BY x)", nullptr, {}},
        {"SELECT * FROM T WHERE n = 'a) ORDER BY x", nullptr, {}},
        {"SELECT * FROM T", nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const std::optional<TrailingOrder> order = SplitTrailingOrder(QString::fromUtf8(c.sql));
        ASSERT_EQ(order.has_value(), c.statement != nullptr);
        if (!order)
            continue;
        EXPECT_EQ(order->statement, QString::fromUtf8(c.statement));
        ASSERT_EQ(order->terms.size(), c.terms.size());
        for (size_t i = 0; i < c.terms.size(); ++i) {
            EXPECT_EQ(order->terms[i].column, QString::fromUtf8(c.terms[i].first));
            EXPECT_EQ(order->terms[i].descending, c.terms[i].second);
        }
    }
}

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

    // A dataset over the statement, its closing order done on the rows read, open; it writes
    // the table back by its key and takes unchanged rows again at a reopen.
    std::unique_ptr<Dataset> OpenOrdered(const QString &sql)
    {
        auto ds = std::make_unique<Dataset>(&db);
        ds->SetOrderAsRead(true);
        ds->SetReuseUnchangedRows(true);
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
        ds.SetOrderAsRead(true);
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

// A sort that the rows read were found to follow is not checked again for the same rows (taken
// again unchanged at a reopen), and is checked again once a row changed.
TEST_F(ReadOrderTest, ASortTheRowsFollowHoldsUntilARowChanges)
{
    const QString sql = QStringLiteral("SELECT * FROM Mixed ORDER BY fGroup, fID");
    const std::unique_ptr<Dataset> opened = OpenOrdered(sql);
    Dataset &ds = *opened;
    const std::vector<qlonglong> read = DatabaseOrder(sql);
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), read);
    ds.SetSort(QStringLiteral("fName DESC"));
    EXPECT_EQ(Shown(ds), DatabaseOrder(QStringLiteral("SELECT * FROM Mixed ORDER BY fName DESC, fGroup, fID")));
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), read);
    ds.Close();
    ds.Open();
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), read);

    ASSERT_TRUE(ds.Locate(QStringLiteral("fID"), 1));
    ds.Edit();
    ds.FieldByName(QStringLiteral("fGroup")).SetValue(3);
    ds.Post();
    ds.SetSort(QStringLiteral("fGroup"));
    EXPECT_EQ(Shown(ds), (std::vector<qlonglong>{3, 4, 2, 7, 9, 10, 1, 5, 6, 8}));
}

} // namespace
} // namespace vmk::test
