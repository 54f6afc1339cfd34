// The login and user management windows on a virtual X display with a window manager: the login
// window has a title bar, asks for no title-bar buttons and sits centred on the screen, frame
// included; user management keeps its frame with the close box. The checks run in a copy of this test program
// started on the display (the test program itself draws off screen).

#include "support/xvfb_display.h"
#include "users/frm_login.h"
#include "users/frm_user_man.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace vmk {
namespace {

constexpr char kChildVariable[] = "VMK_WINDOW_MANAGER_CHILD";

void ProcessEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Shows the window and waits until the window manager has framed and placed it.
void ShowFramed(QWidget &window)
{
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (window.frameGeometry() == window.geometry() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ProcessEventsFor(500);
}

// A property of the window as xprop prints it.
QString Property(const QWidget &window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()), QLatin1String(name)});
    xprop.waitForFinished(10000);
    return QString::fromLatin1(xprop.readAllStandardOutput()).trimmed();
}

// The window's request to the window manager (_MOTIF_WM_HINTS: flags, functions, decorations):
// whether it names the functions that it offers, and which.
struct MotifHints {
    bool valid = false;
    unsigned flags = 0, functions = 0;
};
MotifHints ReadMotifHints(const QWidget &window)
{
    const QStringList values = Property(window, "_MOTIF_WM_HINTS").section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    MotifHints hints;
    if (values.size() < 3)
        return hints;
    bool flagsRead = false, functionsRead = false;
    hints.flags = values[0].trimmed().toUInt(&flagsRead, 16);
    hints.functions = values[1].trimmed().toUInt(&functionsRead, 16);
    hints.valid = flagsRead && functionsRead;
    return hints;
}

constexpr unsigned kHintsFunctions = 0x1, kFunctionAll = 0x1, kFunctionMinimize = 0x8, kFunctionMaximize = 0x10,
                   kFunctionClose = 0x20;

void CheckOnTheDisplay()
{
    TfrmLogin login;
    ShowFramed(login);
    ASSERT_NE(login.frameGeometry(), login.geometry()) << "the window manager framed nothing";
    EXPECT_GT(login.geometry().top(), login.frameGeometry().top()) << "a title bar";
    const QRect screen = login.screen()->availableGeometry();
    const QRect frame = login.frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 2) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 2) << frame.x() << "," << frame.y();
    // The window asks for no minimise, maximise or close function. (Openbox keeps its minimise and
    // close buttons whatever a window asks; it honours the fixed size, which rules out maximising.)
    const MotifHints hints = ReadMotifHints(login);
    ASSERT_TRUE(hints.valid) << Property(login, "_MOTIF_WM_HINTS").toStdString();
    EXPECT_TRUE(hints.flags & kHintsFunctions);
    EXPECT_FALSE(hints.functions & (kFunctionAll | kFunctionMinimize | kFunctionMaximize | kFunctionClose))
        << hints.functions;
    const QString loginActions = Property(login, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_TRUE(loginActions.contains("_NET_WM_ACTION_MOVE")) << loginActions.toStdString();
    EXPECT_FALSE(loginActions.contains("_NET_WM_ACTION_MAXIMIZE")) << loginActions.toStdString();
    login.hide();

    TFrmUserMan userMan;
    ShowFramed(userMan);
    EXPECT_GT(userMan.geometry().top(), userMan.frameGeometry().top()) << "a title bar";
    EXPECT_TRUE(Property(userMan, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_CLOSE"));
    userMan.hide();
}

TEST(WindowsUnderAWindowManager, LoginIsCentredAndAsksForNoTitleBarButtons)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        CheckOnTheDisplay();
        return;
    }
    test::VirtualDisplay display(QSize(1024, 768), test::VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(display.HasWindowManager()) << "openbox did not start";
    QProcess child;
    QProcessEnvironment env = display.Environment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=WindowsUnderAWindowManager.LoginIsCentredAndAsksForNoTitleBarButtons")});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace vmk
