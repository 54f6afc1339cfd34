// Help hands the user guide to the desktop's opener (xdg-open), which the program's package list
// installs. A PDF viewer of the test's own, made the default for PDF files in a desktop set-up of
// its own, records what it was given.

#include "support/missing_tool.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "widgets/window_ui_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vmk {
namespace {

TEST(HelpOpener, TheUserGuideReachesTheDefaultPdfViewerThroughTheDesktopOpener)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        VMK_SKIP_WHEN_MISSING("xdg-open (package xdg-utils)");
    const QString guide = qEnvironmentVariable("VMK_BIN_DIR") + QStringLiteral("/1033/UserGuide.pdf");
    ASSERT_TRUE(QFile::exists(guide));

    test::TempDir desk;
    const std::string opened = desk.file("opened");
    const std::string viewer = desk.file("viewer");
    test::WriteTextFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened + "'\n");
    ASSERT_EQ(::chmod(viewer.c_str(), 0755), 0);
    ::mkdir(desk.file("data").c_str(), 0700);
    ::mkdir(desk.file("data/applications").c_str(), 0700);
    ::mkdir(desk.file("config").c_str(), 0700);
    test::WriteTextFile(desk.file("data/applications/vmk-test-viewer.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=" + viewer +
                            " %f\nMimeType=application/pdf;\n");
    test::WriteTextFile(desk.file("config/mimeapps.list"),
                        "[Default Applications]\napplication/pdf=vmk-test-viewer.desktop\n");
    // A plain desktop with a display, so that the opener asks the desktop's defaults.
    const test::ScopedEnv env[] = {
        {"XDG_DATA_HOME", desk.file("data")},
        {"XDG_CONFIG_HOME", desk.file("config")},
        {"XDG_DATA_DIRS", desk.file("no-data")},
        {"XDG_CURRENT_DESKTOP", std::nullopt},
        {"DESKTOP_SESSION", std::nullopt},
        {"KDE_FULL_SESSION", std::nullopt},
        {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
        {"BROWSER", std::nullopt},
        {"DISPLAY", std::getenv("DISPLAY") ? std::string(std::getenv("DISPLAY")) : std::string(":0")},
    };

    WindowUiServices ui;
    EXPECT_TRUE(ui.OpenUrl(QUrl::fromLocalFile(guide)));
    QElapsedTimer waited;
    waited.start();
    while (test::ReadTextFile(opened).empty() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    EXPECT_EQ(test::ReadTextFile(opened), guide.toStdString() + "\n");
}

} // namespace
} // namespace vmk
