/*
 * Checks that BackupDatabase writes a copy of an open keyed database that replaces an existing
 * file, keeps a change made through the open connection and opens only with the same key. The copy
 * must have no group or other permission bits. A database that was never opened is refused with
 * false and an error text, and no file appears.
 */
#include "data/database_backup.h"

#include "data/delivered_database.h"
#include "data/sqlite_db.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(DatabaseBackup, CopyOfTheOpenDatabaseIsKeyedAndOwnerOnly)
{
    test::TempDir dir;
    const QString source = QString::fromStdString(dir.file("data1.dat"));
    const QString copyPath = QString::fromStdString(dir.file("data1.dbg"));
    const QByteArray key = "8317QWPkrtB";
    ASSERT_TRUE(BuildDeliveredDatabase(source, QString::fromLatin1(key)));
    SqliteDb db;
    ASSERT_TRUE(db.Open(source, key));
    db.Exec("UPDATE System_Info SET fLastUser = 7");
    // A stale file at the target shows that the backup replaces it instead of failing.
    test::WriteTextFile(copyPath.toStdString(), "an older copy");

    QString error;
    ASSERT_TRUE(BackupDatabase(db, copyPath, key, error)) << error.toStdString();
    // The mask 0x0077 covers Qt's group and other permission flags, so only owner bits may remain.
    EXPECT_EQ(QFileInfo(copyPath).permissions() & 0x0077, 0);

    SqliteDb copy;
    ASSERT_TRUE(copy.Open(copyPath, key)) << copy.LastError().toStdString();
    EXPECT_EQ(copy.QueryValue("SELECT fLastUser FROM System_Info")->toInt(), 7);
    SqliteDb wrongKey;
    EXPECT_FALSE(wrongKey.Open(copyPath, "other"));
}

TEST(DatabaseBackup, ClosedDatabaseIsRefusedAndLeavesNoFile)
{
    test::TempDir dir;
    const QString copyPath = QString::fromStdString(dir.file("data1.dbg"));
    SqliteDb db;
    QString error;
    EXPECT_FALSE(BackupDatabase(db, copyPath, "k", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copyPath));
}

} // namespace
} // namespace vmk
