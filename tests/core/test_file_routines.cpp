/*
 * Tests the file helpers on real files in a temporary folder. It covers extension extraction with
 * both separator styles, finding the first match of a path or a wildcard, and existence checks
 * that count only files. It also checks that a file held by another open's lock is reported as in
 * use.
 */
#include "core/file_routines.h"

#include "support/temp_dir.h"

#include <QDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

namespace vmk {
namespace {

TEST(FileRoutines, WideExtractFileExtStopsAtTheFolderSeparator)
{
    struct Case {
        QString path, ext;
    };
    // Both a backslash and a slash end the search for a dot, so a dot in a folder name gives no
    // extension; a name that starts with a dot is all extension.
    const std::vector<Case> cases = {
        {"C:\\dir.x\\file", ""},
        {"C:\\dir\\file.tar.xls", ".xls"},
        {"/home/u/dir.x/file", ""},
        {"/home/u/report.xls", ".xls"},
        {"file.", "."},
        {".hidden", ".hidden"},
        {"noext", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideExtractFileExt(c.path), c.ext) << c.path.toStdString();
}

TEST(FileRoutines, FindFirstFileAndFileExists)
{
    test::TempDir dir;
    const QString base = QString::fromStdString(dir.path());
    test::WriteTextFile(dir.file("b.xls"), "12345");
    test::WriteTextFile(dir.file("a.xls"), "1");
    QDir(base).mkdir("sub.xls");

    WideFindData data;
    ASSERT_TRUE(WideFindFirstFile(base + "/b.xls", data));
    EXPECT_EQ(data.FileName, "b.xls");
    EXPECT_FALSE(data.IsDirectory);
    EXPECT_EQ(data.Size, 5);
    // The folder sub.xls also matches the wildcard, yet a.xls is expected as the first result.
    ASSERT_TRUE(WideFindFirstFile(base + "/*.xls", data));
    EXPECT_EQ(data.FileName, "a.xls");
    EXPECT_FALSE(WideFindFirstFile(base + "/*.pdf", data));

    EXPECT_TRUE(WideFileExists(base + "/a.xls"));
    // A folder of that name does not count as an existing file, and neither does an empty path.
    EXPECT_FALSE(WideFileExists(base + "/sub.xls"));
    EXPECT_FALSE(WideFileExists(base + "/none.xls"));
    EXPECT_FALSE(WideFileExists(""));
}

TEST(FileRoutines, IsFileInUseWhenAnotherOpenHoldsALock)
{
    test::TempDir dir;
    const std::string path = dir.file("export.xls");
    EXPECT_FALSE(IsFileInUse(QString::fromStdString(path)));
    test::WriteTextFile(path, "x");
    EXPECT_FALSE(IsFileInUse(QString::fromStdString(path)));

    // Each way another program may hold the file: a whole-file lock or a record lock.
    const struct {
        const char *kind;
        int (*lock)(int fd);
    } holders[] = {
        {"flock", [](int fd) { return ::flock(fd, LOCK_SH); }},
        {"record lock",
         [](int fd) {
             struct flock range {};
             range.l_type = F_RDLCK;
             range.l_whence = SEEK_SET;
             range.l_start = 0;
             range.l_len = 1;
             return ::fcntl(fd, F_SETLK, &range);
         }},
    };
    for (const auto &holder : holders) {
        const int fd = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(holder.lock(fd), 0) << holder.kind;
        EXPECT_TRUE(IsFileInUse(QString::fromStdString(path))) << holder.kind;
        ::close(fd);
        // Closing the descriptor drops its lock, after which the file must read as free again.
        EXPECT_FALSE(IsFileInUse(QString::fromStdString(path))) << holder.kind;
    }
    // The folder itself is expected to count as in use.
    EXPECT_TRUE(IsFileInUse(QString::fromStdString(dir.path())));
}

} // namespace
} // namespace vmk
