// Help > Content... of the built program on a virtual X display hands the user guide to the
// desktop's opener (xdg-open), which the program's package list installs. A PDF viewer of the
// test's own, made the default for PDF files in a desktop set-up of the sandbox's own, records
// what it was given.

#include "vmk_run.h"

#include "platform/message_endpoint.h"
#include "support/missing_tool.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vmk::test {
namespace {

TEST(HelpOpener, ContentOpensTheUserGuideInTheDefaultPdfViewerThroughTheDesktopOpener)
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "xdg-open"})
        if (!VirtualDisplay::Installed(tool))
            VMK_SKIP_WHEN_MISSING(tool);
    VirtualDisplay display(QSize(1280, 1024), VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(display.HasWindowManager()) << "openbox did not start";

    ProgramRunLock turn;
    VmkSandbox box;
    box.LayOutDatabase();
    const std::string desk = (box.DataRoot() + "/../desk").toStdString();
    const std::string opened = desk + "/opened";
    const std::string viewer = desk + "/viewer";
    // The program's per-user folder lies in the sandbox's XDG_DATA_HOME; the viewer's entry too.
    const std::string applications = (box.DataRoot() + "/../xdg/applications").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(desk + "/config")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(applications)));
    WriteTextFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened + "'\n");
    ASSERT_EQ(::chmod(viewer.c_str(), 0755), 0);
    WriteTextFile(applications + "/vmk-test-viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=" + viewer +
                      " %f\nMimeType=application/pdf;\n");
    WriteTextFile(desk + "/config/mimeapps.list", "[Default Applications]\napplication/pdf=vmk-test-viewer.desktop\n");

    // A plain desktop, so that the opener asks the desktop's defaults and no browser.
    QProcessEnvironment env;
    env.insert("DISPLAY", display.Display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Links go to the desktop, not to standard error as in the sandbox's other runs.
    env.insert("VMK_NONINTERACTIVE", "0");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(desk + "/config"));
    env.insert("XDG_DATA_DIRS", QString::fromStdString(desk + "/no-data"));
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "XDG_SESSION_DESKTOP", "BROWSER", "WAYLAND_DISPLAY"})
        env.insert(name, "");
    QProcess &program = box.Start(env);
    const bool up = VmkSandbox::WaitFor([&] {
        const auto handle = box.AppHandle();
        return handle && *handle != 0 && box.DebugLog().count("Current Language Index") >= 2 &&
               WindowEndpointAlive(*handle);
    });
    ASSERT_TRUE(up) << program.readAllStandardError().toStdString();

    QString window;
    ASSERT_TRUE(display.Run(
        "xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(program.processId())}, &window));
    window = window.section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(display.Run("xdotool", {"windowactivate", "--sync", window}));
    // Help is the menu bar's last menu; Content... its first item.
    ASSERT_TRUE(display.Run("xdotool", {"key", "--delay", "150", "alt+h", "Return"}));
    const bool viewed = VmkSandbox::WaitFor([&] { return !ReadTextFile(opened).empty(); }, 30000);
    EXPECT_TRUE(viewed) << program.readAllStandardError().toStdString();
    const QString guide = qEnvironmentVariable("VMK_BIN_DIR") + "/1033/UserGuide.pdf";
    EXPECT_EQ(ReadTextFile(opened), QDir::cleanPath(guide).toStdString() + "\n");

    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
    EXPECT_TRUE(FlushPostedMessages(5000));
    const auto code = VmkSandbox::WaitForExit(program);
    ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE";
    EXPECT_EQ(*code, 0);
}

} // namespace
} // namespace vmk::test
