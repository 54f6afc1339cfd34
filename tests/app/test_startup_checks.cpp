#include "vmk_run.h"

#include "core/globals.h"
#include "core/startup_checks.h"
#include "platform/message_endpoint.h"
#include "platform/share_block.h"
#include "support/fake_ui_services.h"

#include <QDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

TEST_F(StartupChecksTest, ReadOnlyLockFileStillLocks)
{
    test::WriteTextFile(DatabaseLockPath().toStdString(), "");
    chmod(DatabaseLockPath().toLocal8Bit().constData(), 0444);
    const int other = open(DatabaseLockPath().toLocal8Bit().constData(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(DatabaseLocked());
    close(other);
    EXPECT_FALSE(DatabaseLocked());
}

TEST_F(StartupChecksTest, NoDataFolderIsNoLock)
{
    DataRoot = QString::fromStdString(dir.path()) + "/missing";
    EXPECT_FALSE(DatabaseLocked());
}

TEST_F(StartupChecksTest, InUseMessagesFallBackToEnglish)
{
    struct Case {
        int id;
        const char *caption;
    } cases[] = {{1033, "Warning"}, {1035, "Varoitus"}, {1036, "Avertissement"}, {1046, "Aviso"},
                 {2052, "警告"},     {2077, "Varning"},  {0, "Warning"},         {3082, "Warning"}};
    for (const Case &c : cases)
        EXPECT_EQ(DatabaseInUseMessage(c.id).Caption, QString::fromUtf8(c.caption)) << c.id;
    EXPECT_EQ(DatabaseInUseMessage(3082).Text, "The program is being used by another user, please check it!");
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

} // namespace
} // namespace vmk
