/*
 * Tests the SqliteDb wrapper on an encrypted database file in a temporary directory. The cases
 * cover opening with the right or a wrong key, refusing missing files and symbolic links, binding
 * values by position, by name and by type, telling no row apart from NULL and from errors,
 * transactions that roll back unless committed, identifier checks, and the NOCASE collation's
 * folding and order. Before each test the fixture creates the file and a People table, and several
 * tests close it and reopen the path through a second SqliteDb.
 */
#include "data/sqlite_db.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using vmk::DatabaseError;
using vmk::SqliteDb;
using vmk::SqlStatement;

namespace {

// The key holds both kinds of quote mark, so opening shows it reaches the database whole.
const QByteArray kKey = "s3cr3t-Key'\"";

class SqliteDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = QString::fromStdString(dir.file("data1.dat"));
        // CreateIfMissing is needed because the file does not exist yet; the default mode refuses
        // a missing file.
        ASSERT_TRUE(db.Open(path, kKey, SqliteDb::OpenMode::CreateIfMissing)) << db.LastError().toStdString();
        db.ExecScript("CREATE TABLE People (fID INTEGER PRIMARY KEY, fName TEXT, fBorn DATETIME);");
    }

    vmk::test::TempDir dir;
    QString path;
    SqliteDb db;
};

TEST_F(SqliteDbTest, FileIsEncryptedAndOpensOnlyWithItsKey)
{
    db.Exec("INSERT INTO People (fName) VALUES (?)", QVariantList{"Ann"});
    // Closing first lets the raw read and the second connection see the written file.
    db.Close();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with its format header; an encrypted one must not.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    file.close();

    SqliteDb other;
    EXPECT_FALSE(other.Open(path, "wrong key"));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_FALSE(other.LastError().isEmpty());
    // The error text must not repeat the key that was given.
    EXPECT_FALSE(other.LastError().contains("wrong key"));
    EXPECT_FALSE(other.Open(path, QByteArray()));

    ASSERT_TRUE(other.Open(path, kKey));
    EXPECT_EQ(other.QueryValue("SELECT fName FROM People").value(), QVariant("Ann"));
}

TEST_F(SqliteDbTest, MissingFileIsNotCreatedInExistingMode)
{
    SqliteDb other;
    const QString missing = QString::fromStdString(dir.file("none.dat"));
    EXPECT_FALSE(other.Open(missing, kKey));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SqliteDbTest, ALinkAtTheDatabasesPlaceIsNotFollowed)
{
    db.Exec("INSERT INTO People (fName) VALUES (?)", QVariantList{"Ann"});
    db.Close();
    const QString link = QString::fromStdString(dir.file("planted.dat"));
    ASSERT_TRUE(QFile::link(path, link));

    SqliteDb other;
    // Both open modes refuse the link, although it points at a valid database opened with the
    // right key.
    EXPECT_FALSE(other.Open(link, kKey));
    EXPECT_TRUE(other.LastError().contains("symbolic link")) << other.LastError().toStdString();
    EXPECT_FALSE(other.Open(link, kKey, SqliteDb::OpenMode::CreateIfMissing));
}

TEST_F(SqliteDbTest, HostileTextTravelsAsBoundValue)
{
    const QString hostile = "O'Brien'); DROP TABLE People; --\"";
    // Name lookup ignores case and a leading colon: "name" binds :Name, and ":N" binds :n.
    db.Exec("INSERT INTO People (fName) VALUES (:Name)", QVariantMap{{"name", hostile}});
    // One changed row shows the quotes and semicolons went in as a value and did not run as SQL.
    EXPECT_EQ(db.Changes(), 1);
    const qint64 id = db.LastInsertRowId();
    EXPECT_EQ(db.QueryValue("SELECT fName FROM People WHERE fID = ?", {id}).value(), QVariant(hostile));
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM People WHERE fName = :n", QVariantMap{{":N", hostile}}).value(),
              QVariant(1LL));
}

TEST_F(SqliteDbTest, ValuesBindByType)
{
    const QDateTime born(QDate(2012, 6, 13), QTime(7, 5, 0));
    // A null QVariant is stored as NULL, and a QDateTime as "yyyy-MM-dd hh:mm:ss" text.
    db.Exec("INSERT INTO People (fName, fBorn) VALUES (?, ?)", QVariantList{QVariant(), born});
    EXPECT_EQ(db.QueryValue("SELECT fBorn FROM People").value(), QVariant("2012-06-13 07:05:00"));
    EXPECT_TRUE(db.QueryValue("SELECT fName FROM People").value().isNull());
    // A bool binds as integer 1, a date and a time as ISO text, and integers come back as 64-bit
    // values.
    EXPECT_EQ(db.QueryValue("SELECT ?", {true}).value(), QVariant(1LL));
    EXPECT_EQ(db.QueryValue("SELECT ?", {2.5}).value(), QVariant(2.5));
    EXPECT_EQ(db.QueryValue("SELECT ?", {QDate(2012, 6, 3)}).value(), QVariant("2012-06-03"));
    EXPECT_EQ(db.QueryValue("SELECT ?", {QTime(23, 59, 1)}).value(), QVariant("23:59:01"));
}

TEST_F(SqliteDbTest, NoRowDiffersFromNullAndFromFailure)
{
    // An empty result gives no value, while a row holding NULL gives a value that is null.
    EXPECT_FALSE(db.QueryValue("SELECT fName FROM People").has_value());
    db.Exec("INSERT INTO People (fName) VALUES (NULL)");
    ASSERT_TRUE(db.QueryValue("SELECT fName FROM People").has_value());
    EXPECT_THROW(db.QueryValue("SELECT nothing FROM People"), DatabaseError);
    // A second statement after the first makes Exec throw, as does an unknown column in
    // QueryValue.
    EXPECT_THROW(db.Exec("SELECT 1; DROP TABLE People"), DatabaseError);
    EXPECT_EQ(db.TableColumns("People"), QStringList({"fID", "fName", "fBorn"}));
}

TEST_F(SqliteDbTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Leaving the scope without Commit rolls the insert back and ends the transaction.
        vmk::SqlTransaction tr(db);
        db.Exec("INSERT INTO People (fName) VALUES ('a')");
        EXPECT_TRUE(db.InTransaction());
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM People").value(), QVariant(0LL));
    {
        vmk::SqlTransaction tr(db);
        db.Exec("INSERT INTO People (fName) VALUES ('a')");
        tr.Commit();
    }
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM People").value(), QVariant(1LL));
}

TEST(SqlIdentifier, OnlyPlainNamesPass)
{
    // ASCII letters, digits and underscores pass when no digit leads. An empty name, a space,
    // punctuation or "Ä" fail.
    for (const char *good : {"Result_Log", "fID", "_x", "a1"})
        EXPECT_TRUE(vmk::IsValidSqlIdentifier(good)) << good;
    for (const char *bad : {"", "1a", "a b", "a;b", "a'", "a-b", "Ä"})
        EXPECT_FALSE(vmk::IsValidSqlIdentifier(QString::fromUtf8(bad))) << bad;
    // CheckSqlIdentifier throws DatabaseError where IsValidSqlIdentifier returns false.
    EXPECT_THROW(vmk::CheckSqlIdentifier("x;DROP", "table"), DatabaseError);
}

} // namespace

namespace {

TEST_F(SqliteDbTest, NoCaseNamesCompareWithFullCaseFolding)
{
    db.ExecScript("CREATE TABLE Names (fName TEXT COLLATE NOCASE);");
    const struct {
        const char *stored;
        const char *asked;
        bool same;
    } cases[] = {
        {"Äijä", "äijä", true},   {"ÄIJÄ", "äijä", true},           {"Straße", "STRASSE", true},
        {"Ωmega", "ωMEGA", true}, {"Home,Home", "home,HOME", true}, {"Äijä", "Aija", false},
        {"Lee", "Lee ", false},
    };
    // Folding is full: "ß" matches "SS", and Greek and accented letters match across case. Accents
    // are not stripped, and a trailing space still counts.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        db.Exec("DELETE FROM Names");
        db.Exec("INSERT INTO Names VALUES (?)", QVariantList{QString::fromUtf8(c.stored)});
        const auto count =
            db.QueryValue("SELECT count(*) FROM Names WHERE fName = ?", QVariantList{QString::fromUtf8(c.asked)});
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(count->toInt(), c.same ? 1 : 0);
    }
}

TEST_F(SqliteDbTest, NoCaseKeepsTheOrderOfAsciiNames)
{
    db.ExecScript("CREATE TABLE Names (fName TEXT COLLATE NOCASE);");
    for (const char *name : {"b", "A", "a_", "C", "Ä", "ab"})
        db.Exec("INSERT INTO Names VALUES (?)", QVariantList{QString::fromUtf8(name)});
    SqlStatement stmt(db, "SELECT fName FROM Names ORDER BY fName");
    QStringList order;
    while (stmt.Step())
        order << stmt.ColumnValue(0).toString();
    // ASCII names sort ignoring case, so "A", "a_" and "ab" come before "b" and "C", and "Ä" sorts
    // after them all.
    EXPECT_EQ(order, (QStringList{"A", "a_", "ab", "b", "C", QString::fromUtf8("Ä")}));
}

} // namespace
