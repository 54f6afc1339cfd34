// Starts of the built program where another user could have put links or folders of theirs: in a
// data root shared by a group, and at the place of the per-user folder.

#include "app/startup_sequence.h"
#include "vmk_run.h"

#include "platform/message_endpoint.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

using test::VmkSandbox;

class ForeignFoldersRunTest : public ::testing::Test {
protected:
    QString UserFolder() const { return box.DataRoot() + "/../xdg/VorlenDMS"; }

    std::optional<test::ProgramRunLock> runLock;
    VmkSandbox box;
    test::TempDir victim; // another user's files, as far as the program is concerned
};

// The per-user folder at a place another user controls: the start ends with a message naming the
// folder, and nothing is written there (their link at the debug log's name stays unused).
TEST_F(ForeignFoldersRunTest, APerUserFolderNotTheUsersAloneEndsTheStartAndGetsNothing)
{
    box.LayOutDatabase();
    const std::string folder = QDir::cleanPath(UserFolder()).toStdString();
    const std::string victimFolder = victim.file("theirs");
    const std::string victimFile = victim.file("notes.txt");
    const struct Case {
        const char *what;
        std::function<bool()> plant;
        const char *reason;
    } cases[] = {
        {"link at the folder's place",
         [&] {
             return ::mkdir(victimFolder.c_str(), 0700) == 0 && ::symlink(victimFolder.c_str(), folder.c_str()) == 0;
         },
         "is a symbolic link, not a folder"},
        {"folder of another user",
         [&] {
             return ::geteuid() == 0 && ::mkdir(folder.c_str(), 0700) == 0 &&
                    ::symlink(victimFile.c_str(), (folder + "/Vmk.dbg").c_str()) == 0 &&
                    ::chown(folder.c_str(), 65534, 65534) == 0;
         },
         "belongs to another user (owner uid 65534)"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteTextFile(victimFile, "their notes\n");
        if (!c.plant()) {
            skipped = true; // giving a folder away needs the superuser
            continue;
        }
        QProcess &p = box.Start();
        const auto code = VmkSandbox::WaitForExit(p);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, kExitError);
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(errors.contains("Error: The per-user folder is not yours alone, so the program does not start:") &&
                    errors.contains(QString::fromStdString(folder + " " + c.reason)))
            << errors.toStdString();
        EXPECT_EQ(test::ReadTextFile(victimFile), "their notes\n");
        EXPECT_EQ(QDir(QString::fromStdString(victimFolder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                  QStringList());
        EXPECT_FALSE(box.BlockExists());
        ::unlink(folder.c_str());
        QDir(QString::fromStdString(folder)).removeRecursively();
    }
    if (skipped)
        GTEST_SKIP() << "the case of another user's folder needs the superuser to give it away";
}

// The user's own per-user folder was open to all, and another user left a link at the debug log's
// name and a file of theirs, open to all, at a meter log's: the start closes the folder, says so
// about the file it refuses, and writes nothing through either.
TEST_F(ForeignFoldersRunTest, FilesOthersLeftInAnOpenPerUserFolderGetNothing)
{
    box.LayOutDatabase();
    const std::string folder = QDir::cleanPath(UserFolder()).toStdString();
    const std::string debugLog = folder + "/Vmk.dbg";
    const std::string meterLog = folder + "/ZovIdare_VorlenXevo.log";
    const std::string target = victim.file("notes.txt");
    test::WriteTextFile(target, "their notes\n");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::symlink(target.c_str(), debugLog.c_str()), 0);
    test::WriteTextFile(meterLog, "their log\n");
    ASSERT_EQ(::chmod(meterLog.c_str(), 0666), 0);
    const bool givenAway = ::geteuid() == 0 && ::chown(meterLog.c_str(), 65534, 65534) == 0;

    runLock.emplace();
    QProcess &p = box.Start();
    // The debug log, which tells of a finished start elsewhere, is refused here: the main window
    // answering is the sign.
    const bool up = VmkSandbox::WaitFor([&] {
        const auto handle = box.AppHandle();
        return handle && *handle != 0 && WindowEndpointAlive(*handle) && ClassEndpointAlive("ClsVorlenDMS");
    });
    EXPECT_TRUE(up) << p.readAllStandardError().toStdString();
    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
    FlushPostedMessages(5000);
    const auto code = VmkSandbox::WaitForExit(p);
    const std::string errors = p.readAllStandardError().toStdString();
    ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE\n" << errors;
    EXPECT_EQ(*code, kExitOk);

    EXPECT_NE(errors.find("cannot open the debug log " + debugLog + ": " + debugLog +
                          " is a symbolic link, which is not followed"),
              std::string::npos)
        << errors;
    EXPECT_EQ(test::ReadTextFile(target), "their notes\n");
    EXPECT_EQ(test::ReadTextFile(meterLog), "their log\n");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(debugLog)).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    if (!givenAway)
        GTEST_SKIP() << "the meter log of another user needs the superuser to give it away";
}

// Another user's file, open to all, at a meter log's name in the user's own folder: the drivers'
// lines at the start are not written into it, and the debug log names it and says why.
TEST_F(ForeignFoldersRunTest, AMeterLogOfAnotherUserGetsNoLineAndTheDebugLogSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file away needs the superuser";
    box.LayOutDatabase();
    const std::string folder = QDir::cleanPath(UserFolder()).toStdString();
    const std::string meterLog = folder + "/ZovIdare_VorlenXevo.log";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    test::WriteTextFile(meterLog, "their log\n");
    ASSERT_EQ(::chown(meterLog.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(meterLog.c_str(), 0666), 0);

    runLock.emplace();
    QProcess &p = box.Start();
    const QString note = QString::fromStdString("Meter log not written: " + meterLog + ": " + meterLog +
                                                " belongs to another user (owner uid 65534)");
    const bool noted = VmkSandbox::WaitFor([&] {
        const auto handle = box.AppHandle();
        return handle && *handle != 0 && box.DebugLog().count("Current Language Index") >= 2 &&
               box.DebugLog().contains(note) && WindowEndpointAlive(*handle);
    });
    EXPECT_TRUE(noted) << box.DebugLog().toStdString() << p.readAllStandardError().toStdString();
    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
    FlushPostedMessages(5000);
    const auto code = VmkSandbox::WaitForExit(p);
    ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE";
    EXPECT_EQ(*code, kExitOk);
    EXPECT_EQ(test::ReadTextFile(meterLog), "their log\n");
}

// A link at APP.INI, to a file of whoever starts the program next: the first start's "First=0"
// is refused with its reason in the debug log, the run goes on, and the file stays as it was.
TEST_F(ForeignFoldersRunTest, ALinkAtTheSettingsFileIsNotWrittenThrough)
{
    box.LayOutDatabase();
    const std::string target = victim.file("notes.ini");
    test::WriteTextFile(target, "[NOTES]\nkept=1\n");
    ::chmod(target.c_str(), 0600);
    const QString ini = box.DataRoot() + "/APP.INI";
    ASSERT_EQ(::symlink(target.c_str(), ini.toLocal8Bit().constData()), 0);

    runLock.emplace();
    QProcess &p = box.Start();
    const bool up = VmkSandbox::WaitFor([&] {
        const auto handle = box.AppHandle();
        return handle && *handle != 0 && box.DebugLog().contains("Cannot write First to ") &&
               WindowEndpointAlive(*handle);
    });
    EXPECT_TRUE(up) << box.DebugLog().toStdString() << p.readAllStandardError().toStdString();
    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
    FlushPostedMessages(5000);
    const auto code = VmkSandbox::WaitForExit(p);
    ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE";
    EXPECT_EQ(*code, kExitOk);

    EXPECT_TRUE(box.DebugLog().contains("Cannot write First to " + ini + ": " + ini +
                                        " is a symbolic link; settings are not written through it"))
        << box.DebugLog().toStdString();
    EXPECT_EQ(test::ReadTextFile(target), "[NOTES]\nkept=1\n");
    EXPECT_EQ(QFileInfo(ini).isSymLink(), true);
    EXPECT_EQ(QDir(QString::fromStdString(victim.path())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"notes.ini"});
}

} // namespace
} // namespace vmk
