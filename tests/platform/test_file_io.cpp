/*
 * Checks how files and folders get their modes, and how a log in a folder of the user's own is
 * opened. A new file or folder is private (0600, 0700) unless its parent folder is shared with a
 * group, when it gets 0660 or 02770, whatever the umask; existing files and folders keep their
 * mode. MakePrivateFolder closes an open folder to 0700 but leaves a shared one as it is.
 * OpenInOwnFolder opens only a regular file of the user's, with one name, that no one else may
 * write; refusals set errno to EPERM and give a reason that starts with the path.
 */
#include "platform/file_io.h"

#include "support/file_modes.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

using test::ModeOf;

// Modes must come from the folder's kind, never from the umask: each case runs under a
// permissive and a strict umask.
const mode_t kUmasks[] = {0, 022, 077};

TEST(FileModes, NewFilesArePrivateOrSharedWithTheFoldersGroup)
{
    for (const mode_t mask : kUmasks) {
        SCOPED_TRACE(mask);
        test::ScopedUmask umask(mask);
        test::TempDir dir;
        const std::string shared = dir.file("shared");
        // The folder starts private; ShareWithGroup then opens it to its group, which decides the
        // mode of files created in it.
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_TRUE(test::ShareWithGroup(shared));

        const struct {
            std::string path;
            mode_t mode;
        } cases[] = {{dir.file("private.log"), 0600}, {shared + "/group.log", 0660}};
        for (const auto &c : cases) {
            // Only flags are passed: the mode comes from the folder the file goes in.
            const int fd = OpenCreatingWithFolderMode(c.path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC);
            ASSERT_GE(fd, 0) << c.path;
            ::close(fd);
            EXPECT_EQ(ModeOf(c.path), c.mode) << c.path;
        }
    }
}

TEST(FileModes, AnExistingFileKeepsItsModeAndContent)
{
    test::TempDir dir;
    const std::string path = dir.file("kept.log");
    test::WriteTextFile(path, "old\n");
    ::chmod(path.c_str(), 0640);
    const int fd = OpenCreatingWithFolderMode(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new\n", 4), 4);
    ::close(fd);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(test::ReadTextFile(path), "old\nnew\n");
}

TEST(FileModes, FoldersArePrivateOrSharedWithTheParentsGroup)
{
    for (const mode_t mask : kUmasks) {
        SCOPED_TRACE(mask);
        test::ScopedUmask umask(mask);
        test::TempDir dir;
        // All three missing levels are created, each private.
        ASSERT_TRUE(MakeFolders(dir.file("a/b/c")));
        EXPECT_EQ(ModeOf(dir.file("a")), 0700u);
        EXPECT_EQ(ModeOf(dir.file("a/b/c")), 0700u);

        ASSERT_TRUE(test::ShareWithGroup(dir.file("a/b")));
        ASSERT_TRUE(MakeFolders(dir.file("a/b/d/e")));
        // The folders made under the shared one get 02770; the set-group-ID bit makes entries
        // inside take the folder's group.
        EXPECT_EQ(ModeOf(dir.file("a/b/d")), 02770u);
        EXPECT_EQ(ModeOf(dir.file("a/b/d/e")), 02770u);
        EXPECT_EQ(ModeOf(dir.file("a/b/c")), 0700u); // an existing folder is left alone
    }
}

TEST(FileModes, APlainFileInTheWayIsNoFolder)
{
    test::TempDir dir;
    test::WriteTextFile(dir.file("blocker"), "");
    // A plain file at the path, or on the way to it, makes MakeFolders fail, as it does
    // MakePrivateFolder.
    EXPECT_FALSE(MakeFolders(dir.file("blocker")));
    EXPECT_FALSE(MakeFolders(dir.file("blocker/sub")));
    EXPECT_FALSE(MakePrivateFolder(dir.file("blocker")));
}

TEST(FileModes, AnOpenPrivateFolderOfTheUserIsClosedButASharedOneStaysShared)
{
    test::TempDir dir;
    const std::string open = dir.file("open");
    const std::string shared = dir.file("shared");
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ::chmod(open.c_str(), 0755);
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_TRUE(test::ShareWithGroup(shared));
    // Starts at 1 so the test sees each call overwrite it: with the mode the folder was closed
    // from, or 0 when nothing changed.
    mode_t closedFrom = 1;
    EXPECT_TRUE(MakePrivateFolder(open, &closedFrom));
    EXPECT_EQ(closedFrom, 0755u);
    // The second call finds the folder private already and reports 0.
    EXPECT_TRUE(MakePrivateFolder(open, &closedFrom));
    EXPECT_EQ(closedFrom, 0u);
    EXPECT_TRUE(MakePrivateFolder(shared, &closedFrom));
    EXPECT_EQ(closedFrom, 0u);
    EXPECT_EQ(ModeOf(open), 0700u);
    EXPECT_EQ(ModeOf(shared), 02770u);
}

// An owner id other than the user's, used to give a planted file away.
constexpr uid_t kOtherUser = 65534;

// Whoever could change a folder of the user's before it was closed may have left, at a log's
// name, a link or a file of theirs: none of them is written, and the refusal names the file and
// why. The user's own private file is written.
TEST(OwnFolderFiles, OnlyTheUsersOwnRegularFileIsWritten)
{
    test::TempDir dir;
    const std::string folder = dir.file("own");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string target = dir.file("victim.txt");
    const std::string log = folder + "/meter.log";
    const struct Case {
        const char *what;
        // Each plant puts something at the log's name and returns false when it could not; reason
        // is the text expected right after the path in the refusal.
        bool (*plant)(const std::string &log, const std::string &target);
        const char *reason; // empty: written
    } cases[] = {
        {"link to another file",
         [](const std::string &l, const std::string &t) { return ::symlink(t.c_str(), l.c_str()) == 0; },
         " is a symbolic link, which is not followed"},
        {"dangling link",
         [](const std::string &l, const std::string &t) { return ::symlink((t + ".new").c_str(), l.c_str()) == 0; },
         " is a symbolic link, which is not followed"},
        {"second name of another file",
         [](const std::string &l, const std::string &t) { return ::link(t.c_str(), l.c_str()) == 0; },
         " has 2 names (hard links) and may be another file"},
        {"file of another user open to all",
         [](const std::string &l, const std::string &) {
             test::WriteTextFile(l, "theirs\n");
             return ::geteuid() == 0 && ::chown(l.c_str(), kOtherUser, kOtherUser) == 0 &&
                    ::chmod(l.c_str(), 0666) == 0;
         },
         " belongs to another user (owner uid 65534)"},
        {"own file others may write",
         [](const std::string &l, const std::string &) {
             test::WriteTextFile(l, "theirs\n");
             return ::chmod(l.c_str(), 0666) == 0;
         },
         " may be written by other users (mode 666)"},
        {"FIFO", [](const std::string &l, const std::string &) { return ::mkfifo(l.c_str(), 0600) == 0; },
         " is not a regular file"},
        {"folder", [](const std::string &l, const std::string &) { return ::mkdir(l.c_str(), 0700) == 0; },
         " is not a regular file"},
        {"own private file",
         [](const std::string &l, const std::string &) {
             test::WriteTextFile(l, "mine\n");
             return ::chmod(l.c_str(), 0600) == 0;
         },
         ""},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(log.c_str());
        ::rmdir(log.c_str());
        ::unlink((target + ".new").c_str());
        test::WriteTextFile(target, "the victim's own\n");
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        if (!c.plant(log, target)) {
            skipped = true; // giving a file away needs the superuser
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(log.c_str(), &before), 0);
        std::string refusal;
        const int fd = OpenInOwnFolder(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, &refusal);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "line\n", 5), 5);
            // Written in blocking mode, as asked.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            ::close(fd);
        }
        if (*c.reason == '\0') {
            EXPECT_GE(fd, 0) << refusal;
            EXPECT_EQ(test::ReadTextFile(log), "mine\nline\n");
            continue;
        }
        // A refusal returns -1 with errno EPERM.
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, EPERM);
        // rfind at 0 checks that the refusal starts with the log's path followed by the reason;
        // more text may follow.
        EXPECT_EQ(refusal.rfind(log + c.reason, 0), 0u) << refusal;
        // The file a link or second name points to keeps its content and mode.
        EXPECT_EQ(test::ReadTextFile(target), "the victim's own\n");
        EXPECT_EQ(ModeOf(target), 0600u);
        if (S_ISREG(before.st_mode)) { // a FIFO would wait for a writer
            EXPECT_EQ(test::ReadTextFile(log).find("line"), std::string::npos);
        }
        struct stat after {};
        ASSERT_EQ(::lstat(log.c_str(), &after), 0);
        // lstat looks at the planted entry itself, not at a link's target, so this shows it was
        // left as it was.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_NE(::access((target + ".new").c_str(), F_OK), 0) << "the dangling link made its target";
    }
    // The skip comes only after every other case has run, so a missing privilege does not hide
    // their results.
    if (skipped)
        GTEST_SKIP() << "the case of another user's file needs the superuser to give it away";
}

} // namespace
} // namespace vmk
