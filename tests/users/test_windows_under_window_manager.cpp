// The login and user management windows on a virtual X display with a window manager: the login
// window has a title bar without buttons and sits centred on the screen, frame included; user
// management keeps its frame with the close box. The checks run in a copy of this test program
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

// The actions that the window manager offers for the window (its title-bar buttons among them).
QString AllowedActions(const QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    xprop.waitForFinished(10000);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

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
    const QString loginActions = AllowedActions(login);
    ASSERT_TRUE(loginActions.contains("_NET_WM_ALLOWED_ACTIONS")) << loginActions.toStdString();
    for (const char *button : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_CLOSE"})
        EXPECT_FALSE(loginActions.contains(QLatin1String(button))) << button;
    login.hide();

    TFrmUserMan userMan;
    ShowFramed(userMan);
    EXPECT_GT(userMan.geometry().top(), userMan.frameGeometry().top()) << "a title bar";
    EXPECT_TRUE(AllowedActions(userMan).contains("_NET_WM_ACTION_CLOSE"));
    userMan.hide();
}

TEST(WindowsUnderAWindowManager, LoginIsCentredWithoutTitleBarButtons)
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
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WindowsUnderAWindowManager.LoginIsCentredWithoutTitleBarButtons")});
    ASSERT_TRUE(child.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
} // namespace vmk
