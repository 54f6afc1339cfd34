// The preview on a virtual X display, for review: build/screenshots/report-preview.png. The
// test runs itself again as the program that shows the preview on that display.

#include "report_fixture.h"

#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "support/fake_ui_services.h"
#include "support/missing_tool.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace vmk;
using namespace vmk::test;

const char kChildVariable[] = "VMK_PREVIEW_ON_DISPLAY";

// The child's part: the data list's preview on the display until the parent ends it.
void ShowPreviewUntilEnded()
{
    ScopedFakeUi ui;
    TFrmReport form;
    ReportInput input = SampleInput(90, 0);
    QImage logo(240, 60, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 160));
    input.logo = logo;
    ASSERT_TRUE(form.RunReport(QStringLiteral("Data List"), ReportKind::DataList, input));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("shown\n");
    std::fflush(stdout);
    while (form.Preview(ReportKind::DataList) && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs inside a session bus of its own: starts the accessibility bus, the preview ($0 in child
// mode, its output in $1) and prints the role and name of each top-level window the screen
// reader sees, a pair of lines each.
const char kAccessibleWindows[] = R"(
bus() { gdbus call --address "$a11y" "$@"; }
a11y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress |
       sed "s/^('\(.*\)',)$/\1/")
bus --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
    --method org.a11y.atspi.Accessible.GetChildren >/dev/null
"$0" --gtest_filter=PreviewUnderXvfb.ShowsAPage >"$1" 2>&1 &
child=$!
tries=0
while ! grep -q shown "$1" && [ $tries -lt 120 ]; do sleep 0.5; tries=$((tries + 1)); done
app=$(bus --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root \
          --method org.a11y.atspi.Accessible.GetChildren | grep -o "'[^']*', objectpath" | head -n 1 | cut -d"'" -f2)
for window in $(bus --dest "$app" --object-path /org/a11y/atspi/accessible/root \
                    --method org.a11y.atspi.Accessible.GetChildren | grep -o "objectpath '[^']*'" | cut -d"'" -f2); do
    bus --dest "$app" --object-path "$window" --method org.a11y.atspi.Accessible.GetRoleName
    bus --dest "$app" --object-path "$window" --method org.freedesktop.DBus.Properties.Get \
        org.a11y.atspi.Accessible Name
done
kill $child
)";

} // namespace

TEST(PreviewUnderXvfb, IsAFrameToAScreenReader)
{
    for (const char *tool : {"Xvfb", "dbus-run-session", "gdbus"})
        ASSERT_TRUE(VirtualDisplay::Installed(tool)) << tool << " is missing";
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    const TempDir runtime; // the accessibility bus of this test alone
    QProcessEnvironment env = display.Environment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
    QProcess session;
    session.setProcessEnvironment(env);
    session.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), QLatin1String(kAccessibleWindows),
                   QCoreApplication::applicationFilePath(), QString::fromStdString(runtime.file("child.out"))});
    ASSERT_TRUE(session.waitForFinished(120000));
    const QString windows = QString::fromUtf8(session.readAllStandardOutput());
    // A plain widget window would be a "filler", which a screen reader does not offer as a window.
    EXPECT_TRUE(windows.contains(QStringLiteral("('frame',)\n(<'Preview'>,)"))) << windows.toStdString();
}

TEST(PreviewUnderXvfb, ShowsAPage)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        ShowPreviewUntilEnded();
        return;
    }
    const QString shooter =
        qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath()) + QStringLiteral("/vmk-screenshot");
    if (!VirtualDisplay::Installed("Xvfb") || !QFile::exists(shooter))
        VMK_SKIP_WHEN_MISSING("Xvfb or vmk-screenshot");
    VirtualDisplay display;
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";

    QProcessEnvironment env = display.Environment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PreviewUnderXvfb.ShowsAPage")});
    ASSERT_TRUE(child.waitForStarted(30000));
    QElapsedTimer clock;
    clock.start();
    while (!child.readAllStandardOutput().contains("shown") && child.state() == QProcess::Running &&
           clock.elapsed() < 60000)
        child.waitForReadyRead(500);
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();

    const QString picture = ScreenshotPath(QStringLiteral("report-preview.png"));
    EXPECT_TRUE(display.Screenshot(picture, 30));
    child.terminate();
    child.waitForFinished(10000);

    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    // The tool bar and a page with its texts, not an empty screen.
    EXPECT_GT(DistinctColours(shot), 20);
}
