// The feedback archive built from the real database copy of an open data module.

#include "core/feedback_mail.h"
#include "core/qel_pak.h"
#include "data/database_backup.h"
#include "users_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk {
namespace {

// Files larger than the limit cannot be written (as on a full disk), for the object's lifetime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class FeedbackArchiveTest : public test::UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        test::WriteTextFile((DataRoot + "/APP.INI").toStdString(),
                            std::string("[DATABASE]\nPassword=") + kKey + "\nAdminPassword=admin-pw\n");
        test::WriteTextFile((DebugPath + "Vmk.dbg").toStdString(), std::string(4096, 'l'));
        Connect();
    }
    DatabaseCopier RealCopier(std::function<void()> probe = {})
    {
        return [this, probe](const QString &destination, QString &error) {
            if (probe)
                probe();
            return BackupDatabase(dm->adoConn, destination, QByteArray(kKey), error);
        };
    }
    QString Pak() const { return DebugPath + "debug.pak"; }
    QByteArray PakBytes() const
    {
        QFile file(Pak());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FeedbackArchiveTest, HoldsTheDatabaseCopyButNeitherTheSettingsNorTheKey)
{
    bool archiveSeenWhileWriting = false;
    const FeedbackResult result = SendFeedbackMail(RealCopier([&] { archiveSeenWhileWriting = QFile::exists(Pak()); }));
    EXPECT_EQ(result, FeedbackResult::Opened);
    // A write stopped half-way never leaves a debug.pak behind: the name appears only when done.
    EXPECT_FALSE(archiveSeenWhileWriting);
    EXPECT_FALSE(QFile::exists(Pak() + ".part"));
    TqelPak pak(nullptr, Pak());
    ASSERT_EQ(pak.Directory().Count(), 2);
    EXPECT_EQ(QString::fromLatin1(pak.Directory().GetItem(1).Name.data()), "data1.dat");
    EXPECT_EQ(pak.Directory().GetItem(1).Size, QFileInfo(DebugPath + "data1.dbg").size());
    for (int i = 0; i < pak.Directory().Count(); ++i)
        EXPECT_FALSE(
            QString::fromLatin1(pak.Directory().GetItem(i).Name.data()).contains("APP.INI", Qt::CaseInsensitive));
    const QByteArray bytes = PakBytes();
    EXPECT_FALSE(bytes.contains(kKey));
    EXPECT_FALSE(bytes.contains("[DATABASE]"));
    EXPECT_FALSE(bytes.contains("SQLite format 3")) << "the database copy is packed encrypted";
    // The copy is the database itself, readable with its key.
    SqliteDb copy;
    ASSERT_TRUE(copy.Open(DebugPath + "data1.dbg", kKey));
    EXPECT_GE(copy.QueryValue("SELECT count(*) FROM Provider_Info WHERE fID = -1")->toInt(), 1);
}

TEST_F(FeedbackArchiveTest, AFullDiskSaysWhyAndLeavesNoArchive)
{
    const qint64 databaseSize = QFileInfo(database).size();
    const struct {
        const char *name;
        rlim_t limit;
        const char *first; // start of the box's text
    } cases[] = {
        {"the copies do not fit", 1024, "The feedback archive could not be made."},
        {"the archive does not fit", rlim_t(databaseSize + 4096 + 256), "Sent Email failed!\r\nThe feedback archive"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui->boxes.clear();
        ui->openedUrls.clear();
        {
            FileSizeLimit full(c.limit);
            SendFeedbackMail(RealCopier());
        }
        ASSERT_EQ(ui->boxes.size(), 1);
        EXPECT_TRUE(ui->boxes[0].text.startsWith(QString::fromLatin1(c.first))) << ui->boxes[0].text.toStdString();
        // The reason follows on the next line.
        EXPECT_GT(ui->boxes[0].text.section("\r\n", -1).size(), 3) << ui->boxes[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(Pak()));
        EXPECT_FALSE(QFile::exists(Pak() + ".part"));
    }
}

// A program killed while it writes the archive (here by the signal that a file over the size
// limit raises) leaves no debug.pak behind: the file gets its name only when complete.
TEST_F(FeedbackArchiveTest, AWriteKilledHalfWayLeavesNoArchive)
{
    const rlim_t limit = rlim_t(QFileInfo(database).size() + 4096 + 256);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &size);
        SendFeedbackMail(RealCopier());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not stopped half-way";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_TRUE(QFileInfo::exists(DebugPath + "data1.dbg"));
    EXPECT_FALSE(QFile::exists(Pak()));
}

} // namespace
} // namespace vmk
