/*
 * Gives each test its own temporary data root, XDG folder and shared-memory name, and starts the
 * built VMK program against them on the offscreen platform. Every started process is kept, so the
 * destructor can kill any still running and then unlink the shared block. AppHandle and
 * BlockExists look at the block from outside the program by its name.
 */
#include "vmk_run.h"

#include "data/delivered_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vmk::test {

namespace {
// Together with the process id, this makes block names unique within one test process and across
// processes, e.g. "/vmk-test-1234-0", then "/vmk-test-1234-1".
std::atomic<int> counter{0};
}

VmkSandbox::VmkSandbox()
{
    root_ = QString::fromStdString(dir_.path());
    QDir().mkpath(DataRoot() + "/data");
    QDir().mkpath(root_ + "/xdg");
    shmName_ = "/vmk-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

VmkSandbox::~VmkSandbox()
{
    for (auto &p : processes_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(10000);
        }
    }
    // The block is unlinked so it does not outlive the test, whether or not the program created
    // it.
    shm_unlink(shmName_.c_str());
}

QString VmkSandbox::DebugLog() const
{
    return QString::fromStdString(ReadTextFile(DebugLogPath().toStdString()));
}

void VmkSandbox::LayOutDatabase(const QByteArray &password)
{
    QString error;
    ASSERT_TRUE(BuildDeliveredDatabase(DatabasePath(), password, &error)) << error.toStdString();
}

void VmkSandbox::WriteAppIni(const std::string &text)
{
    WriteTextFile((DataRoot() + "/APP.INI").toStdString(), text);
}

QProcess &VmkSandbox::Start(const QProcessEnvironment &extra, const QStringList &launcher)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VMK_NONINTERACTIVE", "1");
    env.insert("VMK_DATA_ROOT", DataRoot());
    env.insert("XDG_DATA_HOME", root_ + "/xdg");
    env.insert("VMK_SHM_NAME", QString::fromStdString(shmName_));
    // The extra variables go in last, so they replace the sandbox's own of the same name.
    env.insert(extra);
    p->setProcessEnvironment(env);
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    if (launcher.isEmpty())
        p->start(bin + "/VMK", {});
    else
        p->start(launcher.front(), launcher.mid(1) << bin + "/VMK");
    EXPECT_TRUE(p->waitForStarted(30000)) << p->errorString().toStdString();
    // Each QProcess sits on the heap, so the returned reference stays valid as the vector grows.
    processes_.push_back(std::move(p));
    return *processes_.back();
}

std::optional<int> VmkSandbox::WaitForExit(QProcess &p, int timeoutMs)
{
    if (!p.waitForFinished(timeoutMs))
        return std::nullopt;
    // A crash answers -1, kept apart from nullopt, which means the time ran out.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::optional<uint32_t> VmkSandbox::AppHandle() const
{
    const int fd = shm_open(shmName_.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return std::nullopt;
    std::optional<uint32_t> handle;
    // Only the first four bytes are mapped and read as the handle; the volatile read fetches the
    // value from the mapping itself.
    void *view = mmap(nullptr, sizeof(uint32_t), PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
        handle = *static_cast<const volatile uint32_t *>(view);
        munmap(view, sizeof(uint32_t));
    }
    close(fd);
    return handle;
}

bool VmkSandbox::BlockExists() const
{
    const int fd = shm_open(shmName_.c_str(), O_RDONLY, 0);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

bool VmkSandbox::Sleep()
{
    // 50 ms matches the step by which WaitFor counts its waited time.
    QThread::msleep(50);
    return true;
}

} // namespace vmk::test
