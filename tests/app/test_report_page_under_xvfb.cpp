// The built program on a virtual X display with openbox, over a database that holds readings:
// it is steered by keyboard through the Report menu to each report view, and a picture of every
// view is saved for review (build/screenshots/xvfb-report-*.png) at a small and a large screen.

#include "vmk_run.h"

#include "data/sqlite_db.h"
#include "platform/message_endpoint.h"
#include "support/missing_tool.h"
#include "support/xvfb_display.h"

#include <QColor>
#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// Four readings a day over the last three weeks for every patient, spread over the slots and
// over the target results, so that every report view has something to show.
void AddReadings(const QString &database)
{
    SqliteDb db;
    ASSERT_TRUE(db.Open(database, "8317QWPkrtB"));
    QList<QPair<int, int>> patients;
    {
        SqlStatement query(db, QStringLiteral("SELECT fID, fProviderID FROM Patient_Info"));
        while (query.Step())
            patients << qMakePair(query.ColumnValue(0).toInt(), query.ColumnValue(1).toInt());
    }
    ASSERT_FALSE(patients.isEmpty());
    const int values[] = {72, 96, 118, 125, 145, 210, 101, 88, 132, 115, 160, 124};
    const QDate today = QDate::currentDate();
    for (const auto &[patient, provider] : patients) {
        int n = 0;
        for (int day = 20; day >= 1; --day) {
            for (int slot : {1, 2, 5, 7}) {
                const QDateTime at(today.addDays(-day), QTime(5 + 2 * slot, 30));
                const int value = values[n++ % std::size(values)];
                db.Exec(QStringLiteral("INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, "
                                       "fValue1, fValue2, fValueOverRange, fSlotType, fValueType, fValueStatus, "
                                       "fComment, fWeek) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 1, 1, '', ?)"),
                        {patient, provider, at, at.date(), at.time(), value, double(value) / 18.0, slot,
                         at.date().dayOfWeek() % 7 + 1}); // Sunday is day 1, as the meter transfer stores it
            }
        }
    }
}

int CountColour(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

class ReportPageUnderXvfb : public ::testing::TestWithParam<QSize> {};

TEST_P(ReportPageUnderXvfb, ShowsEveryReportViewOfTheStoredReadings)
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool"})
        if (!VirtualDisplay::Installed(tool))
            VMK_SKIP_WHEN_MISSING(tool);
    const QSize screen = GetParam();
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    VirtualDisplay display(screen, VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(display.HasWindowManager()) << "openbox did not start";

    ProgramRunLock turn;
    VmkSandbox box;
    box.LayOutDatabase();
    AddReadings(box.DatabasePath());
    if (HasFatalFailure())
        return;
    // Only what differs from the sandbox's own environment: the whole of Environment() would
    // put the test's XDG_DATA_HOME back over the sandbox's.
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), display.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess &program = box.Start(env);
    const bool up = VmkSandbox::WaitFor([&] {
        const auto handle = box.AppHandle();
        return handle && *handle != 0 && box.DebugLog().count("Current Language Index") >= 2 &&
               WindowEndpointAlive(*handle);
    });
    ASSERT_TRUE(up) << program.readAllStandardError().toStdString();

    QString window;
    ASSERT_TRUE(display.Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"), QString::number(program.processId())},
                            &window));
    window = window.section(QLatin1Char('\n'), 0, 0);
    // The whole screen but the window manager's title bar, as a maximised window would have it.
    ASSERT_TRUE(display.Run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
                                                        QStringLiteral("0"), QStringLiteral("0")}));
    ASSERT_TRUE(display.Run(QStringLiteral("xdotool"),
                            {QStringLiteral("windowsize"), QStringLiteral("--sync"), window,
                             QString::number(screen.width()), QString::number(screen.height() - 30)}));
    ASSERT_TRUE(
        display.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}));

    const QString home = ScreenshotPath(QStringLiteral("xvfb-home-%1.png").arg(size));
    ASSERT_TRUE(display.Screenshot(home));
    const QImage homeShot(home);

    // The Report menu's items in order; each opens the report page on that view.
    const char *views[] = {"data-list", "log-book",    "glucose-trend", "standard-day",
                           "pie-chart", "average-day", "average-week"};
    for (int item = 0; item < int(std::size(views)); ++item) {
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"),
                         QStringLiteral("alt+r")};
        for (int down = 0; down < item; ++down)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        ASSERT_TRUE(display.Run(QStringLiteral("xdotool"), keys));
        const QString picture =
            ScreenshotPath(QStringLiteral("xvfb-report-%1-%2.png").arg(QLatin1String(views[item]), size));
        ASSERT_TRUE(display.Screenshot(picture)) << views[item];
        const QImage shot(picture);
        ASSERT_EQ(shot.size(), screen);
        EXPECT_NE(shot, homeShot) << views[item] << ": still the home page";
        if (item == 1) {
            // Within-target days are yellow cells.
            EXPECT_GT(CountColour(shot, QColor(255, 255, 0).rgb()), 100);
        }
    }

    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
    EXPECT_TRUE(FlushPostedMessages(5000));
    const auto code = VmkSandbox::WaitForExit(program);
    ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE";
    EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReportPageUnderXvfb, ::testing::Values(QSize(800, 600), QSize(1920, 1080)),
                         [](const auto &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
} // namespace vmk::test
