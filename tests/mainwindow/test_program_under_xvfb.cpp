// The built program on a virtual X display: it shows the main window with its home page, a
// picture of the screen is saved for review (build/screenshots/vmk-under-xvfb.png, and with a
// window manager at the smallest and a large screen, home-xvfb-<width>x<height>.png), and
// WM_APP_TERMINATE posted to its class name from this process ends it without a question.

#include "data/delivered_database.h"
#include "platform/message_endpoint.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <gtest/gtest.h>

namespace {

using vmk::test::TempDir;

QString BinDir()
{
    return qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
}

// An Xvfb server on a display number that it picks itself.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString &screen = QStringLiteral("1280x1024x24"))
    {
        const std::string size = screen.toStdString();
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            dup2(null, STDOUT_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = QStringLiteral(":") + QString::fromStdString(number);
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const QString &Display() const { return display_; }

private:
    pid_t pid_ = -1;
    QString display_;
};

// Runs of the program in parallel tests take turns: its class name is one per user.
class ProgramRunLock {
public:
    ProgramRunLock()
    {
        const std::string path = "/tmp/vmk-program-tests." + std::to_string(getuid()) + ".lock";
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            flock(fd_, LOCK_EX);
    }
    ~ProgramRunLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }

private:
    int fd_ = -1;
};

// True when some process has bound the abstract socket name.
bool EndpointBound(const std::string &name)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const bool bound = ::connect(fd, reinterpret_cast<const sockaddr *>(&address),
                                 socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
    close(fd);
    return bound;
}

int DistinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

// A window manager on the display for as long as the object lives.
class WindowManager {
public:
    explicit WindowManager(const QString &display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        process_.waitForStarted(10000);
    }
    ~WindowManager()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

// Starts the program on the display, saves a picture of the screen once its window is up, then
// ends it with WM_APP_TERMINATE.
void RunAndPicture(const QString &displayName, const QString &pictureName, QSize screen)
{

    TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    const QString dataRoot = root + QStringLiteral("/VorlenDMS");
    ASSERT_TRUE(QDir().mkpath(dataRoot + QStringLiteral("/data")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/xdg")));
    QString error;
    ASSERT_TRUE(vmk::BuildDeliveredDatabase(dataRoot + QStringLiteral("/data/data1.dat"), QStringLiteral("8317QWPkrtB"),
                                            &error))
        << error.toStdString();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VMK_NONINTERACTIVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("VMK_DATA_ROOT"), dataRoot);
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/xdg"));
    env.insert(QStringLiteral("VMK_PORTS_DIR"), root);
    env.insert(QStringLiteral("VMK_SHM_NAME"), QStringLiteral("/vmk-xvfb-test-%1").arg(getpid()));
    env.insert(QStringLiteral("DISPLAY"), displayName);
    program.setProcessEnvironment(env);
    program.start(BinDir() + QStringLiteral("/VMK"), {});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();

    const std::string className = vmk::ClassEndpointName("ClsVorlenDMS");
    QElapsedTimer clock;
    clock.start();
    while (!EndpointBound(className) && program.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(EndpointBound(className)) << program.readAllStandardError().toStdString();

    const QString folder = BinDir() + QStringLiteral("/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = folder + QLatin1Char('/') + pictureName;
    QProcess screenshot;
    QProcessEnvironment shotEnv = QProcessEnvironment::systemEnvironment();
    shotEnv.insert(QStringLiteral("DISPLAY"), displayName);
    shotEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    screenshot.setProcessEnvironment(shotEnv);
    screenshot.start(BinDir() + QStringLiteral("/vmk-screenshot"), {picture, QStringLiteral("--wait"), QStringLiteral("60")});
    ASSERT_TRUE(screenshot.waitForFinished(90000));
    EXPECT_EQ(screenshot.exitCode(), 0) << screenshot.readAllStandardError().toStdString();
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), screen);
    // The window with its tool bar, menus and home page, not an empty screen.
    EXPECT_GT(DistinctColours(shot), 20);

    vmk::PostMessageToClass("ClsVorlenDMS", vmk::WM_APP_TERMINATE, 0, 0);
    EXPECT_TRUE(vmk::FlushPostedMessages(5000));
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end on WM_APP_TERMINATE";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("Do you want to exit the software?"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Changes not saved!"))) << errors.toStdString();
}

TEST(ProgramUnderXvfb, ShowsTheHomePageAndEndsOnTerminateWithoutAQuestion)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    ProgramRunLock turn;
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    RunAndPicture(display.Display(), QStringLiteral("vmk-under-xvfb.png"), QSize(1280, 1024));
}

TEST(ProgramUnderXvfb, HomePageWithAWindowManagerAtTheSmallestAndALargeScreen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    ProgramRunLock turn;
    for (const QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        VirtualDisplay display(size + QStringLiteral("x24"));
        ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
        WindowManager manager(display.Display());
        RunAndPicture(display.Display(), QStringLiteral("home-xvfb-%1.png").arg(size), screen);
    }
}
