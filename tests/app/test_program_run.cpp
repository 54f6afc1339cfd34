#include "app/startup_sequence.h"
#include "lock_holder.h"
#include "vmk_run.h"

#include "data/sqlite_db.h"
#include "platform/message_endpoint.h"
#include "platform/share_block.h"
#include "support/file_modes.h"
#include "support/missing_tool.h"
#include "support/xvfb_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

using test::VmkSandbox;

class ProgramRunTest : public ::testing::Test {
protected:
    // Taken by the tests that keep the program running; released after the sandbox is gone.
    std::optional<test::ProgramRunLock> runLock;
    VmkSandbox box;

    // Starts the program and waits until it runs: its handle in the block, and the language
    // applied the second time, which follows the creation of the main window.
    QProcess &StartRunning(const QProcessEnvironment &env = {}, const QStringList &launcher = {})
    {
        if (!runLock)
            runLock.emplace();
        QProcess &p = box.Start(env, launcher);
        const bool up = VmkSandbox::WaitFor([&] {
            const auto handle = box.AppHandle();
            return handle && *handle != 0 && box.DebugLog().count("Current Language Index") >= 2 &&
                   WindowEndpointAlive(*handle);
        });
        EXPECT_TRUE(up) << p.readAllStandardError().toStdString();
        return p;
    }
    static void Terminate(QProcess &p)
    {
        PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
        FlushPostedMessages(5000);
        const auto code = VmkSandbox::WaitForExit(p);
        ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE";
        EXPECT_EQ(*code, 0);
    }
    // Runs a start that is expected to end by itself with the given exit status; answers its
    // standard error.
    QString RunToEnd(int expectedStatus, bool blockGone = true, const QProcessEnvironment &env = {})
    {
        QProcess &p = box.Start(env);
        const auto code = VmkSandbox::WaitForExit(p);
        EXPECT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(code.value_or(-1), expectedStatus);
        if (blockGone) {
            EXPECT_FALSE(box.BlockExists());
        }
        return QString::fromUtf8(p.readAllStandardError());
    }
    static bool ShowedABox(const QString &errors) { return errors.contains("Error:") || errors.contains("Warning:"); }
};

TEST_F(ProgramRunTest, RunsWithTheDeliveredDatabaseUntilTerminated)
{
    box.LayOutDatabase();
    QProcess &p = StartRunning();
    EXPECT_TRUE(box.DebugLog().contains("Connect to Database " + box.DatabasePath())) << box.DebugLog().toStdString();
    Terminate(p);
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_FALSE(ShowedABox(errors)) << errors.toStdString(); // the guest login found its row
    EXPECT_FALSE(box.BlockExists());
    EXPECT_FALSE(box.DebugLog().contains("8317QWPkrtB"));
}

TEST_F(ProgramRunTest, MissingGuestGivesOneErrorAndTheProgramRuns)
{
    box.LayOutDatabase();
    {
        SqliteDb db;
        ASSERT_TRUE(db.Open(box.DatabasePath(), "8317QWPkrtB"));
        db.Exec("DELETE FROM Provider_Info WHERE fFullName = 'Guest,Guest'");
    }
    QProcess &p = StartRunning();
    Terminate(p);
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(errors.count("Error: Error occurs"), 1) << errors.toStdString();
}

TEST_F(ProgramRunTest, ErrorEscapingTheStartUpIsShownAndEndsTheRun)
{
    box.LayOutDatabase();
    {
        SqliteDb db;
        ASSERT_TRUE(db.Open(box.DatabasePath(), "8317QWPkrtB"));
        // A provider table without the names the guest login searches.
        db.Exec("ALTER TABLE Provider_Info RENAME TO Provider_Old");
        db.Exec("CREATE TABLE Provider_Info (fID INTEGER PRIMARY KEY, fName TEXT)");
        db.Exec("INSERT INTO Provider_Info VALUES (-1, 'Guest,Guest')");
    }
    runLock.emplace(); // the main window is created before the error
    QProcess &p = box.Start();
    const auto code = VmkSandbox::WaitForExit(p);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 1);
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    // The first window that reads a provider's names meets the missing column.
    EXPECT_TRUE(errors.contains("Error: ") && errors.contains("not found")) << errors.toStdString();
    EXPECT_TRUE(box.DebugLog().contains("not found"));
    EXPECT_FALSE(box.BlockExists());
}

TEST_F(ProgramRunTest, SecondStartEndsAndRestoresTheFirst)
{
    box.LayOutDatabase();
    QProcess &first = StartRunning();
    const uint32_t handle = box.AppHandle().value_or(0);
    const QString second = RunToEnd(kExitOk, false); // ends by itself, silently
    EXPECT_FALSE(ShowedABox(second)) << second.toStdString();
    EXPECT_TRUE(WindowEndpointAlive(handle)); // the first one still runs
    EXPECT_EQ(box.AppHandle().value_or(0), handle);
    Terminate(first);
}

// The test plays the running instance: its own endpoint's handle is in the block.
TEST_F(ProgramRunTest, LiveHandleInTheBlockGetsTheRestoreRequest)
{
    box.LayOutDatabase();
    setenv("VMK_SHM_NAME", box.ShmName().c_str(), 1);
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    MessageEndpoint running(AllocateWindowHandle());
    ShareData->AppHandle = running.Handle();

    const QString errors = RunToEnd(kExitOk, false);
    EXPECT_FALSE(ShowedABox(errors)) << errors.toStdString();
    const auto m = running.Wait(10000);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Msg, WM_SYSCOMMAND);
    EXPECT_EQ(m->WParam, SC_RESTORE);
    EXPECT_EQ(ShareData->AppHandle, running.Handle());
    EXPECT_FALSE(box.DebugLog().contains("Connect to Database"));
    CloseShareData();
    unsetenv("VMK_SHM_NAME");
}

TEST_F(ProgramRunTest, DeadHandleInTheBlockIsReplaced)
{
    box.LayOutDatabase();
    setenv("VMK_SHM_NAME", box.ShmName().c_str(), 1);
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    ShareData->AppHandle = 0x7ffffff0; // nobody listens there
    QProcess &p = StartRunning();
    EXPECT_NE(ShareData->AppHandle, 0x7ffffff0u);
    EXPECT_TRUE(WindowEndpointAlive(ShareData->AppHandle));
    Terminate(p);
    // The block outlives the program while this process holds it, with the program's handle.
    EXPECT_NE(ShareData->AppHandle, 0u);
    CloseShareData();
    unsetenv("VMK_SHM_NAME");
}

TEST_F(ProgramRunTest, MissingDatabaseShowsItsMessageAndEnds)
{
    const QString errors = RunToEnd(kExitNoDatabase);
    EXPECT_TRUE(errors.contains("Error: Database File " + box.DatabasePath() + " doesn't Exist!"))
        << errors.toStdString();
    EXPECT_TRUE(box.DebugLog().contains("Error in Open Database!"));
}

TEST_F(ProgramRunTest, WrongDatabasePasswordShowsTheConnectFailureAndEnds)
{
    box.LayOutDatabase("not-the-configured-key");
    const QString errors = RunToEnd(kExitNoDatabase);
    EXPECT_TRUE(errors.contains("Error: Cannot Connect to the Database " + box.DatabasePath() + " "))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains("8317QWPkrtB"));
    EXPECT_FALSE(box.DebugLog().contains("8317QWPkrtB"));
}

TEST_F(ProgramRunTest, DatabaseInUseShowsTheConfiguredLanguageAndEnds)
{
    box.LayOutDatabase();
    const std::string lockPath = (box.DataRoot() + "/data/data1.ldb").toStdString();
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    struct Case {
        const char *ini;
        const char *expected;
    } cases[] = {
        {"", "Warning: The program is being used by another user, please check it!"},
        {"[LANGUAGE]\nLanguageID=1035\n", "Varoitus: Ohjelma on auki toisella käyttäjällä!"},
        {"[LANGUAGE]\nLanguageID=4242\n", nullptr}, // a language without its own text: no message
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        box.WriteAppIni(c.ini);
        const QString errors = RunToEnd(kExitDatabaseInUse);
        if (c.expected)
            EXPECT_TRUE(errors.contains(QString::fromUtf8(c.expected))) << errors.toStdString();
        else
            EXPECT_FALSE(errors.contains("being used by another user")) << errors.toStdString();
        EXPECT_FALSE(box.DebugLog().contains("Connect to Database"));
    }
    close(fd);
}

TEST_F(ProgramRunTest, ARecordLockOfAnotherProgramIsInUseToo)
{
    box.LayOutDatabase();
    for (const test::LockKind kind : {test::LockKind::RecordWrite, test::LockKind::RecordReadFewBytes}) {
        SCOPED_TRACE(test::Name(kind));
        test::LockHolder other((box.DataRoot() + "/data/data1.ldb").toStdString(), kind);
        ASSERT_TRUE(other.Locked());
        const QString errors = RunToEnd(kExitDatabaseInUse);
        EXPECT_TRUE(errors.contains("Warning: The program is being used by another user")) << errors.toStdString();
    }
}

// Another account on the same data root has a shared block and a per-user folder of its own, so
// only the database lock keeps it out while the first program runs.
TEST_F(ProgramRunTest, AnotherAccountIsRefusedForTheWholeRun)
{
    box.LayOutDatabase();
    QProcess &first = StartRunning();
    QProcessEnvironment other;
    other.insert("VMK_SHM_NAME", QString::fromStdString(box.ShmName() + "-other"));
    other.insert("XDG_DATA_HOME", box.DataRoot() + "/../xdg-other");
    const QString errors = RunToEnd(kExitDatabaseInUse, false, other);
    EXPECT_TRUE(errors.contains("Warning: The program is being used by another user")) << errors.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    Terminate(first);
    shm_unlink((box.ShmName() + "-other").c_str());
}

TEST_F(ProgramRunTest, RefusedStartsEndWithTheirReasonAndExitStatus)
{
    box.LayOutDatabase();
    QDir().mkpath(box.DataRoot() + "/data/data1.ldb"); // a lock file that cannot be opened
    QString errors = RunToEnd(kExitLockFailed);
    EXPECT_TRUE(errors.contains("Error: The database cannot be locked") &&
                errors.contains(box.DataRoot() + "/data/data1.ldb") &&
                errors.contains(QString::fromLocal8Bit(strerror(EISDIR))))
        << errors.toStdString();
    EXPECT_FALSE(box.DebugLog().contains("Connect to Database"));
    QDir(box.DataRoot() + "/data/data1.ldb").removeRecursively();

    QProcessEnvironment badBlock;
    badBlock.insert("VMK_SHM_NAME", "/vmk-test/no-such-name");
    errors = RunToEnd(kExitNoSharedBlock, true, badBlock);
    EXPECT_TRUE(errors.contains("Error: The shared meter block cannot be opened") &&
                errors.contains("/vmk-test/no-such-name"))
        << errors.toStdString();
}

// A block under the program's name that another user made, or that others may open, ends the
// start with exit status 5 and names the block and its owner. Giving it away needs root.
TEST_F(ProgramRunTest, ASharedBlockNotTheUsersOwnRefusesTheStart)
{
    box.LayOutDatabase();
    const struct {
        uid_t owner;
        mode_t mode;
    } cases[] = {{getuid(), 0666}, {65534, 0600}, {65534, 0666}};
    bool skipped = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.owner << " " << std::oct << c.mode);
        if (c.owner != getuid() && geteuid() != 0) {
            skipped = true;
            continue;
        }
        const int fd = shm_open(box.ShmName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, kLibraryBlockSize), 0);
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        if (c.owner != getuid()) {
            ASSERT_EQ(fchown(fd, c.owner, c.owner), 0);
        }
        ASSERT_EQ(flock(fd, LOCK_SH), 0); // a holder of its own, as the other user's program
        const QString errors = RunToEnd(kExitNoSharedBlock, false);
        EXPECT_TRUE(errors.contains("Error: The shared meter block belongs to another user or is open to others") &&
                    errors.contains(QString::fromStdString(box.ShmName())) &&
                    errors.contains(QStringLiteral("(uid %1)").arg(c.owner)))
            << errors.toStdString();
        EXPECT_FALSE(box.DebugLog().contains("Connect to Database"));
        close(fd);
        shm_unlink(box.ShmName().c_str());
    }
    if (skipped)
        GTEST_SKIP() << "the cases of another user's block need root to give it away";
}

// An endpoint folder of another user's, or one open to others, is never used: the start ends
// with its reason.
TEST_F(ProgramRunTest, AnEndpointFolderNotTheUsersOwnRefusesTheStart)
{
    box.LayOutDatabase();
    test::TempDir runtime;
    const QString folder = QString::fromStdString(runtime.path()) + "/VorlenDMS";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0777), 0);
    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    const QString errors = RunToEnd(kExitError, true, env);
    EXPECT_TRUE(errors.contains("Error: The program's message endpoint is not its own") &&
                errors.contains(folder + " is open to other users"))
        << errors.toStdString();
    EXPECT_FALSE(box.DebugLog().contains("Connect to Database"));
}

// Picture paths of the settings that name a FIFO are passed over: the start neither waits for a
// writer nor ends.
TEST_F(ProgramRunTest, PicturePathsNamingAFifoDoNotHoldUpTheStart)
{
    box.LayOutDatabase();
    const QString fifo = box.DataRoot() + "/picture.fifo";
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    const std::string relative = QDir(bin).relativeFilePath(fifo).toStdString();
    box.WriteAppIni("[APPEARANCE]\nLogo=" + relative + "\nIcon=" + relative + "\nBackground=" + relative + "\n");
    QProcess &p = StartRunning();
    EXPECT_TRUE(VmkSandbox::WaitFor([&] { return box.DebugLog().contains("Picture not loaded: "); }))
        << box.DebugLog().toStdString();
    Terminate(p);
}

// A meter log that cannot be written is noted in the debug log, once, though every driver
// writes several lines to it at the start.
TEST_F(ProgramRunTest, AMeterLogThatCannotBeWrittenIsNotedOnce)
{
    box.LayOutDatabase();
    const QString log = box.DataRoot() + "/../xdg/VorlenDMS/ZovIdare_VorlenTavin.log";
    ASSERT_TRUE(QDir().mkpath(log)); // a folder where the log file should be
    QProcess &p = StartRunning();
    Terminate(p);
    const QString debugLog = box.DebugLog();
    EXPECT_EQ(debugLog.count("Meter log not written: "), 1) << debugLog.toStdString();
    EXPECT_TRUE(debugLog.contains(QDir::cleanPath(log) + ": " + QDir::cleanPath(log) + " is not a regular file"))
        << debugLog.toStdString();
}

// While the program runs, no other process gets a lock of any kind on the database's lock file:
// its flock is exclusive (a shared one would let another shared flock in beside its record lock).
TEST_F(ProgramRunTest, NoOtherProcessLocksTheDatabaseWhileTheProgramRuns)
{
    box.LayOutDatabase();
    QProcess &p = StartRunning();
    for (const test::LockKind kind : {test::LockKind::Flock, test::LockKind::FlockShared, test::LockKind::RecordWrite,
                                      test::LockKind::RecordReadFewBytes}) {
        SCOPED_TRACE(test::Name(kind));
        test::LockHolder other((box.DataRoot() + "/data/data1.ldb").toStdString(), kind);
        EXPECT_FALSE(other.Locked());
    }
    Terminate(p);
}

// The end of a desktop session, Ctrl+C and a closed terminal end the run as the terminate
// message does: exit status 0, the block gone and the database free again.
TEST_F(ProgramRunTest, EndOfSessionSignalsEndTheRunInOrder)
{
    box.LayOutDatabase();
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        QFile::remove(box.DebugLogPath()); // StartRunning reads this run's log
        QProcess &p = StartRunning();
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), signalNumber), 0);
        const auto code = VmkSandbox::WaitForExit(p);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, kExitOk);
        EXPECT_FALSE(box.BlockExists());
        EXPECT_TRUE(box.DebugLog().contains(QStringLiteral("Ended by signal %1").arg(signalNumber)));
        test::LockHolder next((box.DataRoot() + "/data/data1.ldb").toStdString(), test::LockKind::Flock);
        EXPECT_TRUE(next.Locked());
    }
}

// What the program creates is its user's alone, or its group's in a data root shared by a group,
// whatever the umask it was started with.
TEST_F(ProgramRunTest, WhatTheProgramCreatesIsPrivateOrTheSharedRootsGroups)
{
    box.LayOutDatabase();
    const std::string root = box.DataRoot().toStdString();
    const std::string lockFile = root + "/data/data1.ldb";
    const std::string userFolder = (box.DataRoot() + "/../xdg/VorlenDMS").toStdString();
    test::ScopedUmask umask(0);
    QProcess &p = StartRunning();
    Terminate(p);
    EXPECT_EQ(test::ModeOf(lockFile), 0600u);
    EXPECT_EQ(test::ModeOf(userFolder), 0700u);
    EXPECT_EQ(test::ModeOf(box.DebugLogPath().toStdString()), 0600u);

    ::unlink(lockFile.c_str());
    QFile::remove(box.DebugLogPath()); // StartRunning reads this run's log
    const gid_t group = test::AnotherGroup();
    for (const std::string &folder : {root, root + "/data"}) {
        ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), group), 0);
        ASSERT_TRUE(test::ShareWithGroup(folder));
    }
    test::ScopedUmask strict(077);
    QProcess &shared = StartRunning();
    Terminate(shared);
    EXPECT_EQ(test::ModeOf(lockFile), 0660u);
    EXPECT_EQ(test::GroupOf(lockFile), group);
}

TEST_F(ProgramRunTest, LockFileLeftBehindDoesNotStopTheStart)
{
    box.LayOutDatabase();
    test::WriteTextFile((box.DataRoot() + "/data/data1.ldb").toStdString(), "left by a crash");
    QProcess &p = StartRunning();
    Terminate(p);
}

// The threads of a traced run that touched files whose path contains what: the thread ids of
// the lines of strace's log that name such a file. The first line is the program's exec, by its
// main thread.
struct ThreadsTouching {
    std::string mainThread;
    std::set<std::string> threads;
};

ThreadsTouching ThreadsOfTrace(const QString &trace, const QString &what)
{
    ThreadsTouching found;
    const QStringList lines = trace.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        found.mainThread = lines.front().section(QLatin1Char(' '), 0, 0).toStdString();
    for (const QString &line : lines)
        if (line.contains(what))
            found.threads.insert(line.section(QLatin1Char(' '), 0, 0).toStdString());
    return found;
}

// Qt's icon loader, its styles and its printer information take no lock and are not documented
// for use outside the GUI thread. The start with the desktop's icon theme in use, once ending in
// the missing database's error box and once with the main window up (the printer test), reads
// the icon theme and the print support only on its main thread.
TEST_F(ProgramRunTest, IconThemeAndPrintSupportAreUsedOnTheGuiThreadOnly)
{
    for (const char *tool : {"Xvfb", "xdotool", "strace"})
        if (!test::VirtualDisplay::Installed(tool))
            VMK_SKIP_WHEN_MISSING(tool);
    if (!QFile::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
        VMK_SKIP_WHEN_MISSING("adwaita-icon-theme");
    test::VirtualDisplay display;
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    const struct {
        const char *name;
        bool database;
    } cases[] = {{"missing database", false}, {"main window up", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString trace = box.DataRoot() + QStringLiteral("/../start.trace");
        QFile::remove(box.DebugLogPath()); // StartRunning reads this run's log
        const QStringList strace = {QStringLiteral("strace"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("-qq"),
                                    QStringLiteral("-e"),
                                    QStringLiteral("trace=%file"),
                                    QStringLiteral("-o"),
                                    trace};
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), display.Display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        // A sanitizer build's leak check cannot run under a tracer and would end the run with 1.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
        if (c.database) {
            box.LayOutDatabase();
            Terminate(StartRunning(env, strace));
        } else {
            // The error box is shown, and answered as a user would.
            env.insert(QStringLiteral("VMK_NONINTERACTIVE"), QStringLiteral("0"));
            QProcess &p = box.Start(env, strace);
            QString window;
            ASSERT_TRUE(
                display.Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^Error$")},
                            &window));
            window = window.section(QLatin1Char('\n'), 0, 0);
            ASSERT_TRUE(
                display.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                                        QStringLiteral("key"), QStringLiteral("Return")}));
            const auto code = VmkSandbox::WaitForExit(p);
            ASSERT_TRUE(code.has_value()) << "the program did not end";
            EXPECT_EQ(*code, kExitNoDatabase) << "a crash ends the tracer with the program's signal";
            EXPECT_TRUE(box.DebugLog().contains("Error in Open Database!"));
        }
        const QString log = QString::fromStdString(test::ReadTextFile(trace.toStdString()));
        const ThreadsTouching icons = ThreadsOfTrace(log, QStringLiteral("/icons/"));
        // The theme was in use: the GUI thread read it, for the box's or the tool bar's icons.
        EXPECT_EQ(icons.threads, std::set<std::string>{icons.mainThread});
        if (c.database) {
            const ThreadsTouching print = ThreadsOfTrace(log, QStringLiteral("printsupport"));
            EXPECT_EQ(print.threads, std::set<std::string>{print.mainThread});
        }
        QFile::remove(trace);
    }
}

} // namespace
} // namespace vmk
