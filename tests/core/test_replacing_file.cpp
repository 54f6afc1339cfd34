// The clean-up of temporary files that killed writers left: a writer removes this user's stale
// ones of any target of its kind in its folder, and never a file that a running writer holds or
// that another user owns. Writers run in child processes, so that one can be killed.

#include "core/replacing_file.h"

#include "support/as_unprivileged.h"
#include "support/temp_dir.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk {
namespace {

bool Exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// An empty file made by the calling process (so owned by its user), as a stale temporary one.
bool MakeFile(const QString &path, mode_t mode = 0600)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    ::fchmod(fd, mode);
    ::close(fd);
    return true;
}

// A writer in a child process: it creates its temporary file for target, writes to it and tells
// its name; then it is killed, or it commits when told to and ends.
class ChildWriter {
public:
    ChildWriter(const QString &target, bool killed)
    {
        int toParent[2];
        int toChild[2];
        if (::pipe(toParent) != 0 || ::pipe(toChild) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            ReplacingFile file(target);
            const QByteArray name = QFile::encodeName(file.TemporaryName()) + '\n';
            if (!file.Append("<Workbook>") || ::write(toParent[1], name.constData(), size_t(name.size())) < 0)
                ::_exit(2);
            if (killed)
                ::raise(SIGKILL);
            char go = 0;
            if (::read(toChild[0], &go, 1) != 1)
                ::_exit(3);
            ::_exit(file.Commit(QByteArray("</Workbook>")) ? 0 : 4);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        toChild_ = toChild[1];
        QByteArray name;
        char c = 0;
        while (::read(toParent[0], &c, 1) == 1 && c != '\n')
            name += c;
        ::close(toParent[0]);
        temporary_ = QFile::decodeName(name);
        if (killed)
            Wait();
    }
    ~ChildWriter()
    {
        if (toChild_ >= 0)
            ::close(toChild_);
        if (pid_ > 0 && status_ < 0)
            Wait();
    }
    const QString &Temporary() const { return temporary_; }
    // Tells a running writer to commit; its exit status, 0 when the commit worked.
    int Commit()
    {
        if (::write(toChild_, "c", 1) != 1)
            return -1;
        return Wait();
    }

private:
    int Wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int status_ = -1;
    QString temporary_;
};

class ReplacingFileCleanUp : public ::testing::Test {
protected:
    QString Path(const char *name) const { return QString::fromStdString(dir.file(name)); }
    // Commits a writer of target, which runs the clean-up in its folder first.
    bool Write(const QString &target)
    {
        ReplacingFile file(target);
        return file.Created() && file.Commit(QByteArray("<Workbook/>"));
    }

    test::TempDir dir;
};

TEST_F(ReplacingFileCleanUp, AKilledWritersFileGoesAtTheNextWriteOfAnyTargetOfItsKind)
{
    ChildWriter killed(Path("week.xls"), true);
    ASSERT_FALSE(killed.Temporary().isEmpty());
    ASSERT_TRUE(Exists(killed.Temporary()));
    // Other names of the same form, and names of another form or kind that must stay.
    const char *stale[] = {".old list.XLS.0badf00d.tmp", ".a.xls.12345678.tmp"};
    const char *others[] = {".week.xls.notmine.tmp", ".week.xls.0badf00d.tmp.keep", "week.xls.0badf00d.tmp",
                            ".xls.0badf00d.tmp", ".week.xls.0BADF00D.tmp"};
    for (const char *name : stale)
        ASSERT_TRUE(MakeFile(Path(name))) << name;
    for (const char *name : others)
        ASSERT_TRUE(MakeFile(Path(name))) << name;
    ASSERT_EQ(::symlink(QFile::encodeName(Path("week.xls")).constData(),
                        QFile::encodeName(Path(".link.xls.abcdef01.tmp")).constData()),
              0);

    // A writer of another kind of file removes only its own kind.
    ASSERT_TRUE(MakeFile(Path(".notes.txt.0badf00d.tmp")));
    ASSERT_TRUE(Write(Path("notes.txt")));
    EXPECT_FALSE(Exists(Path(".notes.txt.0badf00d.tmp")));
    EXPECT_TRUE(Exists(killed.Temporary()));
    for (const char *name : stale)
        EXPECT_TRUE(Exists(Path(name))) << name;

    ASSERT_TRUE(Write(Path("month.xls")));
    EXPECT_FALSE(Exists(killed.Temporary()));
    for (const char *name : stale)
        EXPECT_FALSE(Exists(Path(name))) << name;
    for (const char *name : others)
        EXPECT_TRUE(Exists(Path(name))) << name;
    EXPECT_TRUE(Exists(Path(".link.xls.abcdef01.tmp")));
}

TEST_F(ReplacingFileCleanUp, AFileThatARunningWriterHoldsStays)
{
    // Another process that writes the same target, and a writer of this process.
    ChildWriter running(Path("week.xls"), false);
    ASSERT_FALSE(running.Temporary().isEmpty());
    ReplacingFile own(Path("day.xls"));
    ASSERT_TRUE(own.Created());
    ASSERT_TRUE(own.Append("<Workbook>"));

    ReplacingFile next(Path("week.xls"));
    ASSERT_TRUE(next.Created());
    EXPECT_TRUE(Exists(running.Temporary()));
    EXPECT_TRUE(Exists(own.TemporaryName()));
    EXPECT_NE(next.TemporaryName(), running.Temporary());

    EXPECT_EQ(running.Commit(), 0);
    QFile week(Path("week.xls"));
    ASSERT_TRUE(week.open(QIODevice::ReadOnly));
    EXPECT_EQ(week.readAll(), QByteArray("<Workbook></Workbook>"));
    ASSERT_TRUE(own.Commit(QByteArray("</Workbook>")));
    EXPECT_FALSE(Exists(own.TemporaryName()));
    // The last writer's bytes are the target's, and no temporary file is left.
    ASSERT_TRUE(next.Commit(QByteArray("<Workbook/>")));
    week.close();
    ASSERT_TRUE(week.open(QIODevice::ReadOnly));
    EXPECT_EQ(week.readAll(), QByteArray("<Workbook/>"));
    EXPECT_FALSE(Exists(next.TemporaryName()));
}

// In a folder where one user may delete the files of another (open to all, with or without the
// sticky bit), a writer removes only the stale files of its own user: root leaves a file of
// "nobody", and "nobody" leaves root's even when it may open it.
TEST_F(ReplacingFileCleanUp, AnotherUsersFileIsNeverRemoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of a second user is made as root";
    for (const mode_t folderMode : {mode_t(0777), mode_t(01777)}) {
        SCOPED_TRACE(folderMode);
        const QString folder = Path(folderMode == 0777 ? "shared" : "sticky");
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
        const QString nobodys = folder + QStringLiteral("/.theirs.xls.0badf00d.tmp");
        const QString roots = folder + QStringLiteral("/.mine.xls.12345678.tmp");
        ASSERT_TRUE(MakeFile(nobodys, 0666));
        ASSERT_EQ(::chown(QFile::encodeName(nobodys).constData(), test::kNobody, test::kNobody), 0);
        ASSERT_TRUE(MakeFile(roots, 0666));

        // Root writes: its own stale file goes, nobody's stays.
        ASSERT_TRUE(Write(folder + QStringLiteral("/root.xls")));
        EXPECT_FALSE(Exists(roots));
        EXPECT_TRUE(Exists(nobodys));

        // "nobody" writes: its own stale file goes, root's stays, though "nobody" may open it
        // (0 when so).
        ASSERT_TRUE(MakeFile(roots, 0666));
        const int asNobody = test::RunUnprivileged([&] {
            if (!Write(folder + QStringLiteral("/nobody.xls")))
                return 1;
            return (Exists(nobodys) ? 2 : 0) | (Exists(roots) ? 0 : 4);
        });
        EXPECT_EQ(asNobody, 0);
        EXPECT_TRUE(Exists(roots));
    }
    ::chmod(dir.path().c_str(), 0700);
}

} // namespace
} // namespace vmk
