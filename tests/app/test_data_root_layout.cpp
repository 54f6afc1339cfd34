#include "data/database_password.h"
#include "data/sqlite_db.h"
#include "platform/ini_file.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vmk {
namespace {

using test::ModeOf;

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// A data root of the test's own, laid out by the built tool.
class DataRootLayoutTest : public ::testing::Test {
protected:
    ToolRun Run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VMK_DATA_ROOT", QString::fromStdString(root));
        p.setProcessEnvironment(env);
        const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
        p.start(bin + "/vmk-layout-data-root", args);
        ToolRun run;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return run;
        run.status = p.exitCode();
        run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }
    std::string Key() const { return IniFile(ini).ReadString("DATABASE", "Password", ""); }
    bool Opens(const std::string &key) const
    {
        SqliteDb db;
        return db.Open(QString::fromStdString(database), QByteArray::fromStdString(key));
    }
    void ExpectModes(mode_t folders, mode_t files) const
    {
        EXPECT_EQ(ModeOf(root), folders);
        EXPECT_EQ(ModeOf(root + "/data"), folders);
        EXPECT_EQ(ModeOf(database), files);
        EXPECT_EQ(ModeOf(ini), files);
    }
    static std::string GroupName(gid_t gid)
    {
        const struct group *g = ::getgrgid(gid);
        return g ? g->gr_name : std::string();
    }

    test::TempDir dir;
    std::string root = dir.file("VorlenDMS");
    std::string database = root + "/data/data1.dat";
    std::string ini = root + "/APP.INI";
};

TEST_F(DataRootLayoutTest, HelpAndBadOptionsCreateNothing)
{
    const ToolRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("usage: vmk-layout-data-root")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--group NAME"));

    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{"--bogus"}, 2},
        {{"--group"}, 2},
        {{"--group", "x", "extra"}, 2},
        {{"-x", "--help"}, 2},
        {{"--group", "vmk-no-such-group-here"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(root)));
}

// A new data root is its user's alone and its database gets a key of its own; a second run
// keeps both.
TEST_F(DataRootLayoutTest, ANewDataRootIsPrivateWithANewKey)
{
    test::ScopedUmask umask(0);
    ASSERT_EQ(Run({}).status, 0);
    ExpectModes(0700, 0600);
    const std::string key = Key();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_NE(key, kDefaultDatabasePassword);
    EXPECT_TRUE(Opens(key));
    EXPECT_FALSE(Opens(kDefaultDatabasePassword));

    ASSERT_EQ(Run({}).status, 0);
    EXPECT_EQ(Key(), key);
    ExpectModes(0700, 0600);

    test::TempDir other;
    root = other.file("VorlenDMS");
    ini = root + "/APP.INI";
    ASSERT_EQ(Run({}).status, 0);
    EXPECT_NE(Key(), key); // every data root its own
}

TEST_F(DataRootLayoutTest, AnExistingDatabaseKeepsItsKeyAndIsClosedToOthers)
{
    QDir().mkpath(QString::fromStdString(root + "/data"));
    SqliteDb db;
    ASSERT_TRUE(
        db.Open(QString::fromStdString(database), kDefaultDatabasePassword, SqliteDb::OpenMode::CreateIfMissing));
    db.Exec("CREATE TABLE t (x INTEGER)");
    db.Close();
    for (const std::string &path : {root, root + "/data"})
        ::chmod(path.c_str(), 0755);
    ::chmod(database.c_str(), 0644);

    ASSERT_EQ(Run({}).status, 0);
    EXPECT_EQ(ModeOf(root), 0700u);
    EXPECT_EQ(ModeOf(root + "/data"), 0700u);
    EXPECT_EQ(ModeOf(database), 0600u);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(ini))); // no key written for it
    EXPECT_TRUE(Opens(kDefaultDatabasePassword));
}

TEST_F(DataRootLayoutTest, AGroupSharesTheDataRootAndKeepsItShared)
{
    const gid_t gid = test::AnotherGroup();
    const std::string group = GroupName(gid);
    ASSERT_FALSE(group.empty());
    test::ScopedUmask umask(077);
    const ToolRun run = Run({"--group", QString::fromStdString(group)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ExpectModes(02770, 0660);
    for (const std::string &path : {root, root + "/data", database, ini})
        EXPECT_EQ(test::GroupOf(path), gid) << path;
    EXPECT_TRUE(Opens(Key()));

    ASSERT_EQ(Run({}).status, 0); // a later run without the option
    ExpectModes(02770, 0660);
}

// Another member of a shared data root may put a link where a folder or file of it belongs, to
// something of whoever runs the tool next: the tool refuses it by name and changes nothing it
// leads to, neither its mode nor its group nor its content.
TEST_F(DataRootLayoutTest, ALinkInTheDataRootIsRefusedAndWhatItLeadsToKeepsItsModesAndGroup)
{
    const gid_t gid = test::AnotherGroup();
    const std::string group = GroupName(gid);
    ASSERT_FALSE(group.empty());
    const struct Case {
        const char *what;
        const char *place; // relative to the data root
        bool folder;       // what the link leads to
    } cases[] = {
        {"data folder", "data", true},
        {"settings file", "APP.INI", false},
        {"database", "data/data1.dat", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir victim;
        const std::string target = victim.file("private");
        if (c.folder) {
            ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
            test::WriteTextFile(target + "/notes.txt", "notes");
            ::chmod(target.c_str(), 0755);
            ::chmod((target + "/notes.txt").c_str(), 0644);
        } else {
            test::WriteTextFile(target, "[DATABASE]\nPassword=the victim's\n");
            ::chmod(target.c_str(), 0644);
        }
        QDir(QString::fromStdString(root)).removeRecursively();
        QDir().mkpath(QString::fromStdString(root + "/data"));
        const std::string place = root + "/" + c.place;
        ::rmdir(place.c_str());
        ASSERT_EQ(::symlink(target.c_str(), place.c_str()), 0);
        const gid_t targetGroup = test::GroupOf(target);

        const ToolRun run = Run({"--group", QString::fromStdString(group)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QString::fromStdString(place) + " is a symbolic link")) << run.err.toStdString();
        EXPECT_EQ(test::ModeOf(target), c.folder ? 0755u : 0644u);
        EXPECT_EQ(test::GroupOf(target), targetGroup);
        if (c.folder) {
            EXPECT_EQ(test::ModeOf(target + "/notes.txt"), 0644u);
            EXPECT_EQ(test::GroupOf(target + "/notes.txt"), targetGroup);
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target + "/data1.dat")));
        } else {
            EXPECT_EQ(test::ReadTextFile(target), "[DATABASE]\nPassword=the victim's\n");
        }
    }
}

} // namespace
} // namespace vmk
