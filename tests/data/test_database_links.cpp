// Links another member of a group-shared data root could plant at the names of the database
// library's own files: the rollback journal is never written, and no file's mode changed, through
// one; a write stopped by a crash still rolls back.

#include "data/sqlite_db.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "support/file_modes.h"
#include "support/kill_at_mark.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

const QByteArray kKey = "journal-links-key";

// Private files of the victim that the journal could be written into: the library takes an empty
// file, or one starting with a zero byte, for a journal it may use.
const struct Victim {
    const char *what;
    std::string bytes;
} kVictims[] = {
    {"empty file", std::string()},
    {"file starting with a zero byte", std::string("\0\0\0\x01private key ring", 20)},
};

// How the journal's name leads to the victim's file.
const struct Plant {
    const char *what;
    int (*make)(const char *target, const char *place);
    const char *reason;
} kPlants[] = {
    {"symbolic link", ::symlink, " is a symbolic link, which is not followed"},
    {"hard link", ::link, " has 2 names (hard links) and may be another file"},
};

class DatabaseLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DebugPath = QString::fromStdString(dir.path()) + "/";
        ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
        ASSERT_TRUE(test::ShareWithGroup(data));
        ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
        SqliteDb db;
        ASSERT_TRUE(db.Open(Path(), kKey, SqliteDb::OpenMode::CreateIfMissing)) << db.LastError().toStdString();
        db.ExecScript("CREATE TABLE Notes (fID INTEGER PRIMARY KEY, fText TEXT);");
        db.Exec("INSERT INTO Notes (fText) VALUES ('first')");
        // The database of a group-shared root is open to its group: the library gives its journal
        // the database's mode, and would give it to the file a link leads to.
        ASSERT_EQ(::chmod(database.c_str(), 0660), 0);
    }
    void TearDown() override
    {
        CloseDebugLog();
        DebugPath.clear();
    }

    QString Path() const { return QString::fromStdString(database); }
    std::string Log() const { return test::ReadTextFile(dir.file("Vmk.dbg")); }

    // The victim's file, private and holding bytes.
    void MakeVictim(const std::string &bytes) const
    {
        ::unlink(victim.c_str());
        test::WriteTextFile(victim, bytes);
        ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    }

    void ExpectVictimUntouched(const std::string &bytes) const
    {
        const std::string now = test::ReadTextFile(victim);
        EXPECT_TRUE(now == bytes) << "the victim's file now holds " << now.size() << " bytes";
        EXPECT_EQ(test::ModeOf(victim), 0600u);
    }

    // Once the planted name is gone the writes go on, everything stored before is there and
    // nothing of the refused write; the rows of the test are then taken out again.
    void ExpectDataWhole(int rows) const
    {
        ASSERT_EQ(::unlink(journal.c_str()), 0);
        SqliteDb db;
        ASSERT_TRUE(db.Open(Path(), kKey)) << db.LastError().toStdString();
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Notes").value().toInt(), rows);
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Notes WHERE fText = 'changed'").value().toInt(), 0);
        EXPECT_EQ(db.QueryValue("PRAGMA integrity_check").value().toString(), "ok");
        EXPECT_NO_THROW(db.Exec("DELETE FROM Notes WHERE fID > 1"));
    }

    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string database = data + "/data1.dat";
    const std::string journal = database + "-journal";
    const std::string theirs = dir.file("victim");
    const std::string victim = theirs + "/private";
};

// Planted before the program opens the database: the open, or else the first write, fails with a
// message naming the journal, and the debug log says why. (The library takes a journal it cannot
// open for one left by a crash, so even reading may stop until the link is gone.)
TEST_F(DatabaseLinksTest, AJournalLinkPlantedBeforeTheStartIsNotWrittenThrough)
{
    for (const Plant &plant : kPlants) {
        for (const Victim &v : kVictims) {
            SCOPED_TRACE(std::string(plant.what) + ", " + v.what);
            MakeVictim(v.bytes);
            ASSERT_EQ(plant.make(victim.c_str(), journal.c_str()), 0);

            SqliteDb db;
            QString message;
            if (!db.Open(Path(), kKey)) {
                message = db.LastError();
            } else {
                try {
                    db.Exec("INSERT INTO Notes (fText) VALUES ('second')");
                    ADD_FAILURE() << "the write went through the link";
                } catch (const DatabaseError &e) {
                    message = e.Message();
                }
            }
            EXPECT_TRUE(message.contains(QString::fromStdString(journal) + plant.reason)) << message.toStdString();
            ExpectVictimUntouched(v.bytes);
            EXPECT_NE(Log().find("Database file refused: " + journal + plant.reason), std::string::npos) << Log();
            ExpectDataWhole(1);
        }
    }
}

// Planted while the program runs, between two writes: the second fails and the first stays.
TEST_F(DatabaseLinksTest, AJournalLinkPlantedBetweenTwoWritesIsNotWrittenThrough)
{
    for (const Plant &plant : kPlants) {
        for (const Victim &v : kVictims) {
            SCOPED_TRACE(std::string(plant.what) + ", " + v.what);
            MakeVictim(v.bytes);
            {
                SqliteDb db;
                ASSERT_TRUE(db.Open(Path(), kKey)) << db.LastError().toStdString();
                db.Exec("INSERT INTO Notes (fText) VALUES ('second')");
                ASSERT_EQ(plant.make(victim.c_str(), journal.c_str()), 0);
                try {
                    db.Exec("UPDATE Notes SET fText = 'changed'");
                    ADD_FAILURE() << "the write went through the link";
                } catch (const DatabaseError &e) {
                    EXPECT_TRUE(e.Message().contains(QString::fromStdString(journal) + plant.reason))
                        << e.Message().toStdString();
                }
            }
            ExpectVictimUntouched(v.bytes);
            ExpectDataWhole(2);
        }
    }
}

// A link at the database's own name, to an empty file the library would take for a new database.
TEST_F(DatabaseLinksTest, AnEmptyFileLinkedAtTheDatabasesNameIsNotWritten)
{
    for (const Plant &plant : kPlants) {
        SCOPED_TRACE(plant.what);
        MakeVictim(std::string());
        const std::string place = data + "/new.dat";
        ASSERT_EQ(plant.make(victim.c_str(), place.c_str()), 0);
        SqliteDb db;
        EXPECT_FALSE(db.Open(QString::fromStdString(place), kKey, SqliteDb::OpenMode::CreateIfMissing) &&
                     db.Exec("CREATE TABLE T (x)") >= 0);
        ExpectVictimUntouched(std::string());
        ::unlink(place.c_str());
    }
}

// The journal is still written and kept on disk: a writer killed in the middle of a large
// transaction leaves all of it or none, and the database whole.
TEST_F(DatabaseLinksTest, AWriterKilledInTheMiddleLeavesAllOrNone)
{
    constexpr int kRows = 20000;
    const struct Case {
        const char *what;
        bool commit;
        int rows;
    } cases[] = {
        {"killed before the commit", false, 1},
        {"killed after the commit", true, 1 + kRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = test::ReadTextFile(database);
        const char mark = test::KillChildAtMark([&](int markFd) {
            SqliteDb db;
            if (!db.Open(Path(), kKey))
                return;
            // A small page cache makes the transaction spill into the database file before the
            // commit, so that only the journal can undo it.
            db.Exec("PRAGMA cache_size = 10");
            db.BeginTransaction();
            for (int i = 0; i < kRows; ++i)
                db.Exec("INSERT INTO Notes (fText) VALUES (?)", QVariantList{QString(200, QChar('a' + i % 26))});
            if (c.commit)
                db.Commit();
            (void)!::write(markFd, "m", 1);
            ::pause();
        });
        ASSERT_EQ(mark, 'm');
        if (!c.commit) {
            EXPECT_TRUE(QFile::exists(QString::fromStdString(journal))) << "the journal was not on disk";
            EXPECT_NE(test::ReadTextFile(database), before) << "the transaction did not reach the database file";
        }
        SqliteDb db;
        ASSERT_TRUE(db.Open(Path(), kKey)) << db.LastError().toStdString();
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Notes").value().toInt(), c.rows);
        EXPECT_EQ(db.QueryValue("PRAGMA integrity_check").value().toString(), "ok");
    }
}

} // namespace
} // namespace vmk
