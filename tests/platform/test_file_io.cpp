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
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_TRUE(test::ShareWithGroup(shared));

        const struct {
            std::string path;
            mode_t mode;
        } cases[] = {{dir.file("private.log"), 0600}, {shared + "/group.log", 0660}};
        for (const auto &c : cases) {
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
        ASSERT_TRUE(MakeFolders(dir.file("a/b/c")));
        EXPECT_EQ(ModeOf(dir.file("a")), 0700u);
        EXPECT_EQ(ModeOf(dir.file("a/b/c")), 0700u);

        ASSERT_TRUE(test::ShareWithGroup(dir.file("a/b")));
        ASSERT_TRUE(MakeFolders(dir.file("a/b/d/e")));
        EXPECT_EQ(ModeOf(dir.file("a/b/d")), 02770u);
        EXPECT_EQ(ModeOf(dir.file("a/b/d/e")), 02770u);
        EXPECT_EQ(ModeOf(dir.file("a/b/c")), 0700u); // an existing folder is left alone
    }
}

TEST(FileModes, APlainFileInTheWayIsNoFolder)
{
    test::TempDir dir;
    test::WriteTextFile(dir.file("blocker"), "");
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
    EXPECT_TRUE(MakePrivateFolder(open));
    EXPECT_TRUE(MakePrivateFolder(shared));
    EXPECT_EQ(ModeOf(open), 0700u);
    EXPECT_EQ(ModeOf(shared), 02770u);
}

} // namespace
} // namespace vmk
