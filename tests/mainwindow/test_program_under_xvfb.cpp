// The built program on a virtual X display: it shows the main window with its home page, a
// picture of the screen is saved for review (build/screenshots/vmk-under-xvfb.png, and with a
// window manager at the smallest and a large screen, home-xvfb-<width>x<height>.png), and
// WM_APP_TERMINATE posted to its class name from this process ends it without a question.

#include "data/delivered_database.h"
#include "platform/message_endpoint.h"
#include "support/endpoint_address.h"
#include "support/missing_tool.h"
#include "support/program_run_lock.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <gtest/gtest.h>

namespace {

using vmk::test::DistinctColours;
using vmk::test::ProgramRunLock;
using vmk::test::ScreenshotPath;
using vmk::test::TempDir;
using vmk::test::VirtualDisplay;

QString BinDir()
{
    return qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
}

// True when some process has bound the endpoint name.
bool EndpointBound(const std::string &name)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    const socklen_t length = vmk::test::EndpointAddress(name, address);
    const bool bound = length != 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    close(fd);
    return bound;
}

// Starts the program on the display, saves a picture of the screen once its window is up, then
// ends it with WM_APP_TERMINATE.
void RunAndPicture(const VirtualDisplay &display, const QString &pictureName, QSize screen)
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
    QProcessEnvironment env = display.Environment();
    env.insert(QStringLiteral("VMK_NONINTERACTIVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("VMK_DATA_ROOT"), dataRoot);
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/xdg"));
    env.insert(QStringLiteral("VMK_PORTS_DIR"), root);
    env.insert(QStringLiteral("VMK_SHM_NAME"), QStringLiteral("/vmk-xvfb-test-%1").arg(getpid()));
    program.setProcessEnvironment(env);
    program.start(BinDir() + QStringLiteral("/VMK"), {});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();

    const std::string className = vmk::ClassEndpointName("ClsVorlenDMS");
    QElapsedTimer clock;
    clock.start();
    while (!EndpointBound(className) && program.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(EndpointBound(className)) << program.readAllStandardError().toStdString();

    const QString picture = ScreenshotPath(pictureName);
    EXPECT_TRUE(display.Screenshot(picture));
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

} // namespace

TEST(ProgramUnderXvfb, ShowsTheHomePageAndEndsOnTerminateWithoutAQuestion)
{
    if (!VirtualDisplay::Installed("Xvfb"))
        VMK_SKIP_WHEN_MISSING("Xvfb");
    ProgramRunLock turn;
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    RunAndPicture(display, QStringLiteral("vmk-under-xvfb.png"), QSize(1280, 1024));
}

TEST(ProgramUnderXvfb, HomePageWithAWindowManagerAtTheSmallestAndALargeScreen)
{
    for (const char *tool : {"Xvfb", "openbox"})
        if (!VirtualDisplay::Installed(tool))
            VMK_SKIP_WHEN_MISSING(tool);
    ProgramRunLock turn;
    for (const QSize screen : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        VirtualDisplay display(screen, VirtualDisplay::WindowManager::Openbox);
        ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
        ASSERT_TRUE(display.HasWindowManager()) << "openbox did not start";
        RunAndPicture(display, QStringLiteral("home-xvfb-%1x%2.png").arg(screen.width()).arg(screen.height()), screen);
    }
}
