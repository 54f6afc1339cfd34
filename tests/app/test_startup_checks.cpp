#include "lock_holder.h"
#include "vmk_run.h"

#include "core/globals.h"
#include "core/startup_checks.h"
#include "platform/message_endpoint.h"
#include "platform/share_block.h"
#include "support/as_unprivileged.h"
#include "support/fake_ui_services.h"
#include "support/file_modes.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk {
namespace {

// A data root and a shared block of the test's own.
class StartupChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataRoot = QString::fromStdString(dir.path()) + "/VorlenDMS";
        QDir().mkpath(DataRoot + "/data");
        shmName = "/vmk-checks-" + std::to_string(getpid());
        setenv("VMK_SHM_NAME", shmName.c_str(), 1);
        ASSERT_TRUE(OpenShareData(kProgramBlockSize));
        ASSERT_NE(ShareData, nullptr);
        GlobalOption = TGlobalOption();
    }
    void TearDown() override
    {
        ReleaseDatabaseLock();
        CloseShareData();
        shm_unlink(shmName.c_str());
        unsetenv("VMK_SHM_NAME");
    }
    // Another holder of the lock file, as another program would be.
    int HoldLock()
    {
        const int fd = open(DatabaseLockPath().toLocal8Bit().constData(), O_RDWR | O_CREAT, 0600);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }

    test::TempDir dir;
    test::ScopedFakeUi ui;
    std::string shmName;
};

TEST_F(StartupChecksTest, LockIsTakenAndHeldUntilReleased)
{
    EXPECT_FALSE(DatabaseLocked());
    const int other = open(DatabaseLockPath().toLocal8Bit().constData(), O_RDWR);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0); // ours now
    EXPECT_FALSE(DatabaseLocked());                // asking again keeps it
    ReleaseDatabaseLock();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(DatabaseLocked());
    close(other);
}

// A lock file this user may only read (another user left it) is still locked, through a
// read-only open. Root may write any file, so as root the check runs as another user in a child.
TEST_F(StartupChecksTest, ReadOnlyLockFileStillLocks)
{
    const std::string path = DatabaseLockPath().toStdString();
    test::WriteTextFile(path, "");
    chmod(path.c_str(), 0444);
    const bool asNobody = geteuid() == 0;
    if (asNobody) {
        for (const std::string &folder : {dir.path(), dir.path() + "/VorlenDMS", dir.path() + "/VorlenDMS/data"})
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
    // 0: not locked and locked then, 1: locked by the other process, other codes: failures.
    const auto check = [&]() -> int {
        if (!asNobody)
            return DatabaseLocked() ? 1 : 0;
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(90);
            if (access(path.c_str(), W_OK) == 0)
                _exit(91); // the read-only case would not be tested
            const DatabaseLockResult lock = TakeDatabaseLock();
            _exit(lock.State == DatabaseLockState::InUse ? 1 : lock.State == DatabaseLockState::Held ? 0 : 92);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int other = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(check(), 1);
    close(other);
    EXPECT_EQ(check(), 0);
}

// Whatever keeps the lock from being taken keeps the program from starting; these causes hold
// for root too.
TEST_F(StartupChecksTest, ALockThatCannotBeTakenFailsClosed)
{
    const struct {
        const char *what;
        std::function<void()> prepare;
        int error;
    } cases[] = {
        {"no data folder", [&] { DataRoot = QString::fromStdString(dir.path()) + "/missing"; }, ENOENT},
        {"the lock file is a folder", [&] { QDir().mkpath(DatabaseLockPath()); }, EISDIR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const DatabaseLockResult lock = TakeDatabaseLock();
        EXPECT_EQ(lock.State, DatabaseLockState::Failed);
        EXPECT_EQ(lock.Error, c.error);
        EXPECT_TRUE(DatabaseLocked());
    }
}

TEST_F(StartupChecksTest, ALockThatCannotBeTakenIsRefusedWithItsReason)
{
    QDir().mkpath(DatabaseLockPath());
    EXPECT_EQ(CheckInstanceAndLock(4711), InstanceCheck::LockFailed);
    EXPECT_TRUE(CheckRunningInstance(4711));
    ASSERT_EQ(ui->boxes.size(), 2);
    const auto &box = ui->boxes[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_TRUE(box.text.contains(DatabaseLockPath())) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << box.text.toStdString();
    EXPECT_EQ(ShareData->AppHandle, 0u);
}

TEST_F(StartupChecksTest, AnUnwritableDataFolderSaysPermissionDenied)
{
    const QByteArray data = QFile::encodeName(DataRoot + "/data");
    for (const std::string &folder : {dir.path(), dir.path() + "/VorlenDMS"})
        ::chmod(folder.c_str(), 0755);
    ::chmod(data.constData(), 0555);
    // 0: refused with the reason, 1: refused without it, 2: not refused.
    const int result = test::RunUnprivileged([&] {
        if (CheckInstanceAndLock(4711) != InstanceCheck::LockFailed)
            return 2;
        return ui->boxes.size() == 1 && ui->boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(EACCES))) ? 0
                                                                                                                  : 1;
    });
    ::chmod(data.constData(), 0700);
    EXPECT_EQ(result, 0);
}

// Another program may lock the file either way; both keep this one out, and once it lets go the
// lock is this process's.
TEST_F(StartupChecksTest, EveryKindOfLockOfAnotherProcessMeansInUse)
{
    for (const test::LockKind kind : {test::LockKind::Flock, test::LockKind::FlockShared, test::LockKind::RecordWrite,
                                      test::LockKind::RecordReadFewBytes}) {
        SCOPED_TRACE(test::Name(kind));
        test::LockHolder other(DatabaseLockPath().toStdString(), kind);
        ASSERT_TRUE(other.Locked());
        EXPECT_EQ(TakeDatabaseLock().State, DatabaseLockState::InUse);
        other.Release();
        EXPECT_EQ(TakeDatabaseLock().State, DatabaseLockState::Held);
        // Held by this process now: another process's lock of either kind is refused.
        test::LockHolder late(DatabaseLockPath().toStdString(), kind);
        EXPECT_FALSE(late.Locked());
        ReleaseDatabaseLock();
    }
}

TEST_F(StartupChecksTest, TheLockFileIsPrivateOrOpenToTheSharedDataFoldersGroup)
{
    test::ScopedUmask umask(0);
    EXPECT_EQ(TakeDatabaseLock().State, DatabaseLockState::Held);
    EXPECT_EQ(test::ModeOf(DatabaseLockPath().toStdString()), 0600u);
    ReleaseDatabaseLock();
    ::unlink(DatabaseLockPath().toLocal8Bit().constData());

    ASSERT_TRUE(test::ShareWithGroup((DataRoot + "/data").toStdString()));
    test::ScopedUmask strict(077);
    EXPECT_EQ(TakeDatabaseLock().State, DatabaseLockState::Held);
    EXPECT_EQ(test::ModeOf(DatabaseLockPath().toStdString()), 0660u);
}

TEST_F(StartupChecksTest, InUseMessagesOnlyForLanguagesWithTheirOwnText)
{
    struct Case {
        int id;
        const char *caption; // nullptr: no message
    } cases[] = {{1033, "Warning"}, {1035, "Varoitus"}, {1036, "Avertissement"}, {1046, "Aviso"}, {2052, "警告"},
                 {2077, "Varning"}, {0, nullptr},       {3082, nullptr}};
    for (const Case &c : cases) {
        const std::optional<StartupMessage> m = DatabaseInUseMessage(c.id);
        ASSERT_EQ(m.has_value(), c.caption != nullptr) << c.id;
        if (m) {
            EXPECT_EQ(m->Caption, QString::fromUtf8(c.caption)) << c.id;
        }
    }
    EXPECT_EQ(DatabaseInUseMessage(1033)->Text, "The program is being used by another user, please check it!");
}

TEST_F(StartupChecksTest, FirstStartStoresItsHandle)
{
    EXPECT_FALSE(CheckRunningInstance(4711));
    EXPECT_EQ(ShareData->AppHandle, 4711u);
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(StartupChecksTest, LiveInstanceGetsTheRestoreRequest)
{
    MessageEndpoint first(AllocateWindowHandle());
    ASSERT_TRUE(first.IsOpen());
    ShareData->AppHandle = first.Handle();
    EXPECT_TRUE(CheckRunningInstance(first.Handle() + 1000));
    const auto m = first.Wait(10000);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Msg, WM_SYSCOMMAND);
    EXPECT_EQ(m->WParam, SC_RESTORE);
    EXPECT_EQ(ShareData->AppHandle, first.Handle());
    EXPECT_TRUE(ui->boxes.isEmpty()); // silently
}

TEST_F(StartupChecksTest, DeadInstanceIsReplaced)
{
    ShareData->AppHandle = 0x7ffffff0; // no endpoint bound to it
    EXPECT_FALSE(CheckRunningInstance(4711));
    EXPECT_EQ(ShareData->AppHandle, 4711u);
}

TEST_F(StartupChecksTest, LockedDatabaseShowsInUseAndKeepsTheBlock)
{
    const int other = HoldLock();
    GlobalOption.LanguageID = 1036;
    EXPECT_TRUE(CheckRunningInstance(4711));
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].caption, "Avertissement");
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(ShareData->AppHandle, 0u);
    close(other);
}

TEST_F(StartupChecksTest, UnmappedBlockSkipsTheInstanceTest)
{
    TMeterShareData *saved = ShareData;
    ShareData = nullptr;
    EXPECT_FALSE(CheckRunningInstance(4711));
    ShareData = saved;
    EXPECT_EQ(ShareData->AppHandle, 0u);
}

// Another member of a shared data root may put a link at the data folder's or the lock file's
// place: the lock is not taken through it, so nothing is created or locked outside the data root.
TEST_F(StartupChecksTest, ALinkAtTheDataFolderOrTheLockFileIsNotFollowed)
{
    test::TempDir outside;
    const std::string data = (DataRoot + "/data").toStdString();
    const std::string lockFile = data + "/data1.ldb";
    const struct Case {
        const char *what;
        std::function<void()> plant;
        std::string outsideFile; // must stay missing
    } cases[] = {
        {"data folder",
         [&] {
             ::rmdir(data.c_str());
             ASSERT_EQ(::symlink(outside.path().c_str(), data.c_str()), 0);
         },
         outside.file("data1.ldb")},
        {"lock file", [&] { ASSERT_EQ(::symlink(outside.file("victim").c_str(), lockFile.c_str()), 0); },
         outside.file("victim")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        const DatabaseLockResult lock = TakeDatabaseLock();
        EXPECT_EQ(lock.State, DatabaseLockState::Failed);
        EXPECT_EQ(lock.Error, ELOOP);
        EXPECT_NE(::access(c.outsideFile.c_str(), F_OK), 0);
        ::unlink(lockFile.c_str());
        ::unlink(data.c_str());
        QDir().mkpath(DataRoot + "/data");
    }
}

// The per-user folder holds the logs with every reading: one that is not the user's alone is
// refused with a message naming it; a missing one is left to the warning of the folder set-up.
TEST_F(StartupChecksTest, APerUserFolderNotTheUsersAloneIsRefusedByName)
{
    const QString savedDebugPath = DebugPath;
    const struct Case {
        const char *what;
        std::function<bool(const std::string &folder)> make;
        const char *reason; // empty: no refusal
    } cases[] = {
        {"private folder", [](const std::string &f) { return ::mkdir(f.c_str(), 0700) == 0; }, ""},
        {"missing folder", [](const std::string &) { return true; }, ""},
        {"folder others may enter",
         [](const std::string &f) { return ::mkdir(f.c_str(), 0700) == 0 && ::chmod(f.c_str(), 0755) == 0; },
         "is open to other users (mode 755)"},
        {"folder of another user",
         [](const std::string &f) {
             return ::geteuid() == 0 && ::mkdir(f.c_str(), 0700) == 0 && ::chown(f.c_str(), 65534, 65534) == 0;
         },
         "belongs to another user (owner uid 65534)"},
        {"link to a folder",
         [this](const std::string &f) {
             return ::mkdir(dir.file("elsewhere").c_str(), 0700) == 0 &&
                    ::symlink(dir.file("elsewhere").c_str(), f.c_str()) == 0;
         },
         "is a symbolic link, not a folder"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.file(c.what);
        if (!c.make(folder)) {
            skipped = true; // giving a folder away needs the superuser
            continue;
        }
        DebugPath = QString::fromStdString(folder) + "/";
        const std::optional<QString> refusal = PerUserFolderRefusal();
        if (*c.reason == '\0') {
            EXPECT_FALSE(refusal.has_value()) << refusal.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_TRUE(refusal->startsWith("The per-user folder is not yours alone, so the program does not start:"));
        EXPECT_TRUE(refusal->contains(QString::fromStdString(folder + " " + c.reason))) << refusal->toStdString();
    }
    DebugPath = savedDebugPath;
    if (skipped)
        GTEST_SKIP() << "the case of another user's folder needs the superuser to give it away";
}

} // namespace
} // namespace vmk
