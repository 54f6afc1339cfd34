/*
 * Tests the debug log Vmk.dbg under DebugPath. Each WriteDebugLog appends a line stamped with the
 * clock and the current date format, whether or not OpenDebugLog was called, and problems go to
 * standard error instead of throwing. Standard error is captured by pointing descriptor 2 at a
 * temporary file while the work runs. Several tests plant folders, links, FIFOs or other users'
 * files at the log's place and check that nothing is written through them; cases that need the
 * superuser are skipped without it.
 */
#include "core/debug_log.h"

#include "core/globals.h"
#include "format_settings_guard.h"
#include "platform/file_io.h"
#include "support/fake_ui_services.h"
#include "support/file_modes.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

// Standard error while work runs.
std::string StandardErrorOf(const std::string &file, const std::function<void()> &work)
{
    // Flushing first keeps earlier buffered output out of the capture; the dup keeps the real
    // standard error so it can be restored.
    std::fflush(stderr);
    const int savedErr = ::dup(2);
    FILE *capture = std::fopen(file.c_str(), "w");
    // If the capture file cannot be created, the work is not run and the result is empty.
    if (!capture)
        return {};
    ::dup2(::fileno(capture), 2);
    work();
    // It is flushed again before the descriptor is restored, or captured lines could still sit in
    // the stdio buffer.
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    std::fclose(capture);
    return test::ReadTextFile(file);
}

class DebugLogTest : public ::testing::Test {
protected:
    // The trailing slash is needed because the log's path is DebugPath with Vmk.dbg appended
    // directly.
    void SetUp() override { DebugPath = QString::fromStdString(dir.path()) + "/"; }
    void TearDown() override
    {
        // Closing in TearDown keeps a log left open by one test from being written by the next.
        CloseDebugLog();
        DebugPath.clear();
    }
    std::string LogText() const { return test::ReadTextFile(dir.file("Vmk.dbg")); }
    // Standard error of a run whose debug log in folder must be refused; a line is written anyway.
    std::string RefusedLogErrors(const std::string &folder)
    {
        DebugPath = QString::fromStdString(folder) + "/";
        return StandardErrorOf(dir.file("stderr.txt"), [] {
            EXPECT_FALSE(OpenDebugLog());
            WriteDebugLog("lost");
            CloseDebugLog();
        });
    }

    test::TempDir dir;
    test::ScopedFakeUi ui; // now is 2012-06-13 09:05:07
    test::FormatSettingsGuard guard;
};

TEST_F(DebugLogTest, EachLineIsDateTimeColonTextAndReachesTheDiskAtOnce)
{
    ASSERT_TRUE(OpenDebugLog());
    WriteDebugLog("Connect to Database /data/data1.dat");
    // The file is read while the log is still open, so each line must already be on disk.
    EXPECT_EQ(LogText(), "12-06-13 09:05:07:Connect to Database /data/data1.dat\n");
    ui->now = ui->now.addSecs(3600);
    WriteDebugLog(QString::fromUtf8("Current Language Index : 2 \u00e4"));
    // The text is written as UTF-8, so ä becomes the two bytes C3 A4.
    EXPECT_EQ(LogText(), "12-06-13 09:05:07:Connect to Database /data/data1.dat\n"
                         "12-06-13 10:05:07:Current Language Index : 2 \xC3\xA4\n");
}

TEST_F(DebugLogTest, TheStampFollowsTheCurrentFormats)
{
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.DateSeparator = '.';
    // There is no OpenDebugLog here: writing alone creates the log.
    WriteDebugLog("x");
    EXPECT_EQ(LogText(), "13.06.2012 09:05:07:x\n");
}

TEST_F(DebugLogTest, AnExistingLogIsAppendedToAndLinesBeforeOpeningAreKept)
{
    test::WriteTextFile(dir.file("Vmk.dbg"), "old line\n");
    WriteDebugLog("before open");
    ASSERT_TRUE(OpenDebugLog());
    WriteDebugLog("after open");
    CloseDebugLog();
    WriteDebugLog("after close");
    EXPECT_EQ(LogText(), "old line\n12-06-13 09:05:07:before open\n12-06-13 09:05:07:after open\n"
                         "12-06-13 09:05:07:after close\n");
}

TEST_F(DebugLogTest, AnUnwritableLogNeverThrows)
{
    // A folder that does not exist makes the open fail, and every call after it must still return
    // normally.
    DebugPath = QString::fromStdString(dir.file("missing/"));
    EXPECT_FALSE(OpenDebugLog());
    EXPECT_NO_THROW(WriteDebugLog("lost"));
    EXPECT_NO_THROW(CloseDebugLog());
    DebugPath.clear();
    EXPECT_NO_THROW(WriteDebugLog("to standard error"));
}

TEST_F(DebugLogTest, AFullDiskIsReportedOnStandardErrorOnce)
{
    test::WriteTextFile(dir.file("Vmk.dbg"), std::string(4096, 'x'));
    // The existing log is made owner-only before opening, so the only thing left to stop the
    // writes is the size limit.
    ASSERT_EQ(::chmod(dir.file("Vmk.dbg").c_str(), 0600), 0);
    ASSERT_TRUE(OpenDebugLog());
    // The limit equals the log's current size, so the first appended byte already exceeds it.
    const test::ScopedFileSizeLimit full(4096); // the capture of standard error stays far below it

    const std::string errPath = dir.file("stderr.txt");
    std::fflush(stderr);
    const int savedErr = ::dup(2);
    FILE *capture = std::fopen(errPath.c_str(), "w");
    ASSERT_NE(capture, nullptr);
    ::dup2(::fileno(capture), 2);
    WriteDebugLog("first");
    WriteDebugLog("second");
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    std::fclose(capture);

    const std::string err = test::ReadTextFile(errPath);
    // Two failing writes must give a single line on standard error.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot write the debug log"), std::string::npos) << err;
}

// A log folder that another user owns or may change, or a link at its place, may hold their link
// at the log's name: nothing is written there, and standard error says why, naming the folder.
TEST_F(DebugLogTest, AFolderNotTheUsersOwnGetsNoLine)
{
    const struct Case {
        const char *what;
        std::function<bool(const std::string &folder)> make;
        const char *reason;
    } cases[] = {
        {"folder of another user",
         [](const std::string &f) {
             // chown to uid 65534 succeeds only as root; otherwise make returns false and the case
             // is skipped.
             return ::geteuid() == 0 && ::mkdir(f.c_str(), 0700) == 0 && ::chown(f.c_str(), 65534, 65534) == 0;
         },
         "belongs to another user (owner uid 65534)"},
        {"folder others may change",
         [](const std::string &f) { return ::mkdir(f.c_str(), 0700) == 0 && ::chmod(f.c_str(), 0777) == 0; },
         "is open to other users (mode 777)"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.file(c.what);
        const std::string target = dir.file("victim.txt");
        test::WriteTextFile(target, "the victim's own\n");
        if (!c.make(folder)) {
            skipped = true; // giving a folder away needs the superuser
            continue;
        }
        // The link points at the victim file, so any write through it would change that file's
        // text.
        ASSERT_EQ(::symlink(target.c_str(), (folder + "/Vmk.dbg").c_str()), 0);
        const std::string err = RefusedLogErrors(folder);
        EXPECT_EQ(test::ReadTextFile(target), "the victim's own\n");
        EXPECT_NE(err.find(folder + " " + c.reason), std::string::npos) << err;
    }
    if (skipped)
        GTEST_SKIP() << "the case of another user's folder needs the superuser to give it away";
}

// The user's own folder was open to all before the start closed it: whatever another user left at
// the log's name is not written, and standard error names the file and why.
TEST_F(DebugLogTest, ALinkOrAFileNotTheUsersAloneAtTheLogsNameGetsNoLine)
{
    const std::string folder = dir.file("VorlenDMS");
    const std::string log = folder + "/Vmk.dbg";
    const std::string target = dir.file("victim.txt");
    const struct Case {
        const char *what;
        std::function<bool()> plant;
        const char *reason;
    } cases[] = {
        {"link to another file", [&] { return ::symlink(target.c_str(), log.c_str()) == 0; },
         " is a symbolic link, which is not followed"},
        {"file of another user open to all",
         [&] {
             test::WriteTextFile(log, "theirs\n");
             return ::geteuid() == 0 && ::chown(log.c_str(), 65534, 65534) == 0 && ::chmod(log.c_str(), 0666) == 0;
         },
         " belongs to another user (owner uid 65534)"},
        {"FIFO", [&] { return ::mkfifo(log.c_str(), 0666) == 0; }, " is not a regular file"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the folder, so nothing planted by the previous case remains.
        std::filesystem::remove_all(folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        test::WriteTextFile(target, "the victim's own\n");
        if (!c.plant()) {
            skipped = true; // giving a file away needs the superuser
            continue;
        }
        // MakePrivateFolder first closes the folder to 0700, so what is tested is what was planted
        // while it was open.
        ASSERT_TRUE(MakePrivateFolder(folder));
        const std::string err = RefusedLogErrors(folder);
        EXPECT_EQ(test::ReadTextFile(target), "the victim's own\n");
        if (std::string(c.what) != "FIFO") { // a FIFO would wait for a writer
            EXPECT_EQ(test::ReadTextFile(log).find("lost"), std::string::npos);
        }
        // The message names the log twice, once as the file being opened and once as the subject
        // of the reason.
        EXPECT_NE(err.find("cannot open the debug log " + log + ": " + log + c.reason), std::string::npos) << err;
    }
    if (skipped)
        GTEST_SKIP() << "the case of another user's file needs the superuser to give it away";
}

TEST_F(DebugLogTest, ANewLogIsPrivateWhateverTheUmask)
{
    // Runs once with OpenDebugLog and once with WriteDebugLog creating the file itself. Each run
    // starts with the log deleted and umask 0, so only the code can narrow the mode to 0600.
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened);
        test::ScopedUmask umask(0);
        ::unlink(dir.file("Vmk.dbg").c_str());
        if (opened) {
            ASSERT_TRUE(OpenDebugLog());
        }
        WriteDebugLog("line");
        CloseDebugLog();
        EXPECT_EQ(test::ModeOf(dir.file("Vmk.dbg")), 0600u);
    }
}

} // namespace
} // namespace vmk
