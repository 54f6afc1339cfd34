// The preview on a virtual X display, for review: build/screenshots/report-preview.png. The
// test runs itself again as the program that shows the preview on that display.

#include "report_fixture.h"

#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "support/fake_ui_services.h"
#include "support/missing_tool.h"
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

} // namespace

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
