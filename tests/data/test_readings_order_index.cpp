// The index that gives a patient's readings in date-time order: the builder creates it, opening a
// database laid out without it adds it, and a database that cannot take it still shows its
// readings in order.

#include "data_module_fixture.h"

#include "data/dataset.h"
#include "data/schema.h"
#include "data/sqlite_db.h"
#include "support/as_unprivileged.h"

#include <QFile>
#include <sys/stat.h>

namespace vmk {
namespace {

using test::DataModuleFixture;

constexpr char kKey[] = "8317QWPkrtB";
constexpr char kListStatement[] = "Select * from Result_Log Where (FPatientID = :PatientID) ORDER BY fDateTime,fID";

bool HasOrderIndex(SqliteDb &db)
{
    return db.QueryValue("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Result_Log_Patient_Time'")
               ->toInt() == 1;
}

// The plan's details of a statement, one line each.
QStringList PlanOf(SqliteDb &db, const QString &sql)
{
    SqlStatement plan(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    plan.Bind(1, 1);
    QStringList lines;
    while (plan.Step())
        lines << plan.ColumnValue(3).toString();
    return lines;
}

// Readings of patient 1 stored out of date-time order, with two at one time (told apart by ID).
void StoreReadings(SqliteDb &db)
{
    const char *times[] = {"2012-06-03 08:00:00", "2012-06-01 09:30:00", "2012-06-02 07:15:00",
                           "2012-06-01 09:30:00", "2012-05-31 23:59:00", "2012-06-02 07:14:59"};
    int value = 100;
    for (const char *at : times) {
        const QString text = QString::fromLatin1(at);
        db.Exec("INSERT INTO Result_Log (fPatientID, fDateTime, fDate, fTime, fValue1, fValueStatus) "
                "VALUES (1, ?, ?, ?, ?, 1)",
                {text, text.left(10), text.mid(11), value++});
    }
}

std::vector<int> StoredOrder(SqliteDb &db)
{
    std::vector<int> values;
    SqlStatement plain(db, "SELECT fValue1 FROM Result_Log WHERE fPatientID = 1 ORDER BY fDateTime, fID");
    while (plain.Step())
        values.push_back(plain.ColumnValue(0).toInt());
    return values;
}

std::vector<int> DatasetOrder(const Dataset &readings)
{
    std::vector<int> values;
    for (int row = 0; row < readings.RecordCount(); ++row)
        values.push_back(readings.ValueAt(row, QLatin1String(col::fValue1)).toInt());
    return values;
}

TEST_F(DataModuleFixture, TheBuiltDatabaseStepsThroughTheReadingsInOrderWithoutSorting)
{
    BuildDatabase();
    SqliteDb db;
    ASSERT_TRUE(db.Open(databasePath, kKey));
    EXPECT_TRUE(HasOrderIndex(db));
    const QStringList plan = PlanOf(db, QLatin1String(kListStatement));
    EXPECT_TRUE(plan.join('\n').contains("Result_Log_Patient_Time")) << plan.join('\n').toStdString();
    EXPECT_FALSE(plan.join('\n').contains("TEMP B-TREE")) << plan.join('\n').toStdString();
}

// A database laid out by an earlier build, without the index: opening it adds the index, and the
// readings come in the same order as before.
TEST_F(DataModuleFixture, AnOlderDatabaseGetsTheIndexWhenOpenedAndShowsTheSameReadings)
{
    BuildDatabase();
    std::vector<int> expected;
    {
        SqliteDb db;
        ASSERT_TRUE(db.Open(databasePath, kKey));
        db.Exec("DROP INDEX Result_Log_Patient_Time");
        StoreReadings(db);
        expected = StoredOrder(db);
        ASSERT_EQ(expected, (std::vector<int>{104, 101, 103, 105, 102, 100}));
    }
    CreateDataModule();
    ASSERT_FALSE(QuitRequested);
    EXPECT_TRUE(HasOrderIndex(dm->adoConn));
    dm->OpenReadings(1, QStringLiteral("2012-01-01"), 0, QStringLiteral("2012-12-31"));
    EXPECT_EQ(DatasetOrder(dm->qryCheckDataEntry), expected);
    dm->OpenReadings(1, QStringLiteral("2012-06-01"), 2, QStringLiteral("2012-06-02"));
    EXPECT_EQ(DatasetOrder(dm->qryCheckDataEntry), (std::vector<int>{101, 103, 105, 102}));
}

// A database file the user may only read: it opens without the index, and its readings still come
// in order (the database sorts them).
TEST_F(DataModuleFixture, ADatabaseThatCannotTakeTheIndexStillReadsInOrder)
{
    BuildDatabase();
    std::vector<int> expected;
    {
        SqliteDb db;
        ASSERT_TRUE(db.Open(databasePath, kKey));
        db.Exec("DROP INDEX Result_Log_Patient_Time");
        StoreReadings(db);
        expected = StoredOrder(db);
    }
    // Readable by everyone, written only by its owner: another user reads it as read-only.
    for (const QString &path : {root, DataRoot, DataRoot + "/data"})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(databasePath).constData(), 0444), 0);
    const int result = test::RunUnprivileged([&] {
        SqliteDb db;
        if (!db.Open(databasePath, kKey))
            return 1;
        QString why;
        if (EnsureReadingsOrderIndex(db, &why) || why.isEmpty())
            return 2;
        if (HasOrderIndex(db))
            return 3;
        Dataset readings(&db);
        readings.SetSQL(QLatin1String(kListStatement));
        readings.ParamByName("PatientID").SetValue(1);
        readings.Open();
        readings.SetSort("fDateTime,fID");
        return DatasetOrder(readings) == expected ? 0 : 4;
    });
    ::chmod(QFile::encodeName(databasePath).constData(), 0644);
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace vmk
