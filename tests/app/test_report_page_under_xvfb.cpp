// The built program on a virtual X display with openbox, over a database that holds readings:
// it is steered by keyboard through the Report menu to each report view, and a picture of every
// view is saved for review (build/screenshots/xvfb-report-*.png) at a small and a large screen.
// A screen reader's client drives the report page over the accessibility bus of a session bus
// of the test's own, and the keyboard leads into the report grids and out of them again.

#include "vmk_run.h"

#include "data/sqlite_db.h"
#include "platform/message_endpoint.h"
#include "support/missing_tool.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

// The started program is up once it stored its window handle, applied its language at the
// splash and again at the end of the start, and its window answers.
bool WaitUntilShown(VmkSandbox &box)
{
    return VmkSandbox::WaitFor([&] {
        const auto handle = box.AppHandle();
        return handle && *handle != 0 && box.DebugLog().count("Current Language Index") >= 2 &&
               WindowEndpointAlive(*handle);
    });
}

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
    const bool up = WaitUntilShown(box);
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

// A D-Bus session bus of its own, whose accessibility bus comes up on demand; both end with it.
class SessionBus {
public:
    SessionBus()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The accessibility bus puts its socket under the runtime folder: one of the test's own.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        daemon_.setProcessEnvironment(env);
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(10000) && daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~SessionBus()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000))
            daemon_.kill();
    }
    const QString &Address() const { return address_; }
    QString RuntimeDir() const { return QString::fromStdString(runtime_.path()); }
    // The bus and the display for a program on this session (its runtime folder stays its own:
    // the program's message endpoint lies there).
    QProcessEnvironment Environment(const QString &display) const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

private:
    TempDir runtime_;
    QProcess daemon_;
    QString address_;
};

QStringList Strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

TEST(ReportPageOverAtSpi, ControlsAreNamedAndWorkByTheirActionsAndTheKeyboard)
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "dbus-daemon"})
        ASSERT_TRUE(VirtualDisplay::Installed(tool)) << tool << " is not installed (scripts/vmk installs it)";
    const QString python = QStringLiteral("/usr/bin/python3");
    ASSERT_EQ(QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}), 0)
        << "the AT-SPI client python3-pyatspi is not installed (scripts/vmk installs it)";
    const QString probe = qEnvironmentVariable("VMK_SOURCE_DIR") + QStringLiteral("/tests/app/atspi_report_page.py");
    ASSERT_TRUE(QFileInfo::exists(probe)) << probe.toStdString();

    VirtualDisplay display(QSize(1280, 1024), VirtualDisplay::WindowManager::Openbox);
    ASSERT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
    ASSERT_TRUE(display.HasWindowManager()) << "openbox did not start";
    SessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";

    ProgramRunLock turn;
    VmkSandbox box;
    box.LayOutDatabase();
    AddReadings(box.DatabasePath());
    if (HasFatalFailure())
        return;
    QProcessEnvironment env = bus.Environment(display.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Qt's bridge otherwise waits for the desktop to say that a screen reader runs.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QProcess &program = box.Start(env);
    const bool up = WaitUntilShown(box);
    ASSERT_TRUE(up) << program.readAllStandardError().toStdString();

    QProcess client;
    QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
    clientEnv.insert(bus.Environment(display.Display()));
    client.setProcessEnvironment(clientEnv);
    client.start(python, {probe, QString::number(program.processId())});
    ASSERT_TRUE(client.waitForFinished(280000)) << "the AT-SPI client did not finish";
    const QByteArray output = client.readAllStandardOutput().trimmed();
    const QByteArray clientErrors = client.readAllStandardError();
    const QJsonObject found = QJsonDocument::fromJson(output.mid(output.lastIndexOf('\n') + 1)).object();
    ASSERT_FALSE(found.isEmpty()) << output.toStdString() << clientErrors.toStdString();
    ASSERT_FALSE(found.contains("error")) << found["error"].toString().toStdString();
    SCOPED_TRACE("the client met: " + output.toStdString() + "\n" + clientErrors.toStdString());

    // The toolbar's page buttons and the report tabs: reached by Tab, and their one action is a
    // click that shows the page or view.
    const auto expectPressable = [&](const char *group, const char *role, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            const QJsonObject control = found[group].toObject()[name].toObject();
            EXPECT_EQ(control["role"].toString(), role) << name;
            EXPECT_EQ(Strings(control["actions"]), QStringList{"Press"}) << name;
            EXPECT_TRUE(control["focusable"].toBool()) << name;
        }
    };
    expectPressable("page_buttons", "push button",
                    {"Home", "Preference Setup", "Patient Setup", "Meter", "View Report"});
    EXPECT_FALSE(found["tabs_shown_at_start"].toBool());
    EXPECT_TRUE(found["view_report_shows_tabs"].toBool());
    expectPressable(
        "tabs", "page tab",
        {"Data List", "Log Book", "Glucose Trend", "Standard Day", "Pie Chart", "Average Day", "Average Week"});
    EXPECT_TRUE(found["log_book_press_shows_log_book"].toBool());
    EXPECT_TRUE(found["log_book_tab_selected"].toBool());
    QStringList order;
    for (const QJsonValue &focus : found["tab_order"].toArray())
        order << Strings(focus).join(QLatin1Char(':'));
    for (const char *reached :
         {"push button:Home", "push button:View Report", "combo box:Last 30 days", "page tab:Data List"})
        EXPECT_TRUE(order.contains(QLatin1String(reached))) << reached << " in " << order.join(", ").toStdString();
    EXPECT_TRUE(found["right_arrow_shows_log_book"].toBool());
    EXPECT_EQ(Strings(found["right_arrow_focus"]), (QStringList{"page tab", "Log Book"}));
    EXPECT_EQ(Strings(found["focus_after_the_tabs"]), (QStringList{"table", "Data List"}));

    // Linked labels and names.
    const QJsonObject labels = found["labels"].toObject();
    EXPECT_EQ(labels["Date Range:"].toString(), "combo box");
    EXPECT_EQ(labels["From:"].toString(), "text");
    EXPECT_EQ(labels["To:"].toString(), "text");
    EXPECT_EQ(found["calendar_buttons"].toInt(), 3);
    const QStringList tables = Strings(found["tables"]);
    EXPECT_TRUE(tables.contains("Data List") && tables.contains("Log Book")) << tables.join(", ").toStdString();

    // The row menu from the keyboard on the current row, and the comment dialog's label.
    EXPECT_TRUE(found["row_menu_window_by_Menu"].toBool());
    EXPECT_TRUE(found["row_menu_window_by_shift+F10"].toBool());
    const QStringList menu{"Delete Record", "Edit Comments"};
    EXPECT_EQ(Strings(found["row_menu_by_Menu"]), menu);
    EXPECT_EQ(Strings(found["row_menu_by_shift+F10"]), menu);
    EXPECT_EQ(Strings(found["comment_edit_labelled_by"]), QStringList{"Comments:"});

    // Ctrl+Tab and Ctrl+Shift+Tab take the focus out of each grid to the next and the previous
    // control; Shift+Tab from the next one comes back into the grid.
    for (const char *grid : {"Data List", "Log Book"}) {
        const QJsonObject exits = found["grid_exits"].toObject()[grid].toObject();
        const QStringList table{"table", grid};
        ASSERT_EQ(Strings(exits["in"]), table) << grid;
        const QStringList next = Strings(exits["next"]);
        EXPECT_EQ(next.size(), 2) << grid << ": the focus stayed in the grid";
        EXPECT_NE(next.value(0), "table") << grid;
        EXPECT_NE(next.value(0), "table cell") << grid;
        EXPECT_EQ(Strings(exits["back"]), table) << grid;
        EXPECT_EQ(Strings(exits["previous"]), (QStringList{"page tab", grid})) << grid;
    }

    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
    EXPECT_TRUE(FlushPostedMessages(5000));
    const auto code = VmkSandbox::WaitForExit(program);
    ASSERT_TRUE(code.has_value()) << "the program did not end on WM_APP_TERMINATE";
}

// The program started on the test's own display and session bus with its accessibility bridge
// on, and the client script's findings (the last line it printed, a JSON object).
class ProgramOverAtSpi {
public:
    explicit ProgramOverAtSpi(const char *script) : script_(script) {}

    QJsonObject Run()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "dbus-daemon"})
            EXPECT_TRUE(VirtualDisplay::Installed(tool)) << tool << " is not installed (scripts/vmk installs it)";
        const QString python = QStringLiteral("/usr/bin/python3");
        EXPECT_EQ(QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}), 0)
            << "the AT-SPI client python3-pyatspi is not installed (scripts/vmk installs it)";
        const QString probe =
            qEnvironmentVariable("VMK_SOURCE_DIR") + QStringLiteral("/tests/app/") + QLatin1String(script_);
        EXPECT_TRUE(QFileInfo::exists(probe)) << probe.toStdString();
        if (::testing::Test::HasFailure())
            return {};
        VirtualDisplay display(QSize(1280, 1024), VirtualDisplay::WindowManager::Openbox);
        EXPECT_FALSE(display.Display().isEmpty()) << "Xvfb did not start";
        EXPECT_TRUE(display.HasWindowManager()) << "openbox did not start";
        SessionBus bus;
        EXPECT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
        if (::testing::Test::HasFailure())
            return {};

        ProgramRunLock turn;
        VmkSandbox box;
        box.LayOutDatabase();
        AddReadings(box.DatabasePath());
        if (::testing::Test::HasFatalFailure())
            return {};
        QProcessEnvironment env = bus.Environment(display.Display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        QProcess &program = box.Start(env);
        const bool up = WaitUntilShown(box);
        EXPECT_TRUE(up) << program.readAllStandardError().toStdString();
        if (!up)
            return {};

        QProcess client;
        QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
        clientEnv.insert(bus.Environment(display.Display()));
        client.setProcessEnvironment(clientEnv);
        client.start(python, {probe, QString::number(program.processId())});
        // Each of its steps gives up after a while: a control that the keyboard never reaches
        // costs the most.
        EXPECT_TRUE(client.waitForFinished(420000)) << "the AT-SPI client did not finish";
        const QByteArray output = client.readAllStandardOutput().trimmed();
        output_ = output.toStdString() + "\n" + client.readAllStandardError().toStdString();
        const QJsonObject found = QJsonDocument::fromJson(output.mid(output.lastIndexOf('\n') + 1)).object();

        PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 0, 0);
        EXPECT_TRUE(FlushPostedMessages(5000));
        if (!VmkSandbox::WaitForExit(program).has_value())
            ADD_FAILURE() << "the program did not end on WM_APP_TERMINATE";
        return found;
    }
    // What the client printed, for the failure messages.
    const std::string &Output() const { return output_; }

private:
    const char *script_;
    std::string output_;
};

// The keyboard reaches every control of the patient page, the report page's calendars and the way
// out of the data list's comment editor; the controls are named after their labels.
TEST(KeyboardOverAtSpi, PatientPageReportDatesAndDataListCommentWorkByKeyboardAndAreNamed)
{
    ProgramOverAtSpi run("atspi_keyboard_pages.py");
    const QJsonObject found = run.Run();
    ASSERT_FALSE(found.isEmpty()) << run.Output();
    ASSERT_FALSE(found.contains("error")) << found["error"].toString().toStdString();
    SCOPED_TRACE("the client met: " + run.Output());

    // The home page's picture buttons (frames holding a picture) carry the names of their
    // captions, as the tool bar's buttons do.
    for (const char *name : {"Patient Setup", "Meter", "View Report"})
        EXPECT_TRUE(Strings(found["home_named"].toObject()[name]).contains(QStringLiteral("frame"))) << name;

    // Each edit of the patient page has a name of its own, none its group box's title.
    EXPECT_TRUE(found["patient_page_shown"].toBool());
    const QStringList texts = Strings(found["patient_texts"]);
    for (const char *name :
         {"First Name:", "Last Name:", "Middle Name:", "Date of Birth:", "Address:", "City:", "State:", "Phone:",
          "High:", "Low:", "Hypo:", "Range Low:", "Range High:", "Before Breakfast: start", "Night: end"})
        EXPECT_TRUE(texts.contains(QLatin1String(name))) << name << " in " << texts.join(", ").toStdString();
    for (const char *group : {"Patient Info.", "Targent Range", "Time Slot"})
        EXPECT_FALSE(texts.contains(QLatin1String(group))) << group;
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(", ").toStdString();

    // Tab reaches the page's buttons and every slot arrow.
    EXPECT_TRUE(found["first_name_by_tab"].toBool());
    QStringList order;
    for (const QJsonValue &focus : found["patient_tab_order"].toArray())
        order << Strings(focus).join(QLatin1Char(':'));
    QStringList reached{"push button:Save", "push button:Cancel", "push button:Restore Default"};
    for (const char *slot : {"Before Breakfast:", "After Breakfast:", "Before Lunch:", "After Lunch:", "Before Dinner:",
                             "After Dinner:", "Night:"}) {
        reached << QStringLiteral("push button:%1 one hour later").arg(QLatin1String(slot));
        reached << QStringLiteral("push button:%1 one hour earlier").arg(QLatin1String(slot));
    }
    for (const QString &control : reached)
        EXPECT_TRUE(order.contains(control)) << control.toStdString() << " in " << order.join(", ").toStdString();
    EXPECT_EQ(order.count(QStringLiteral("push button:Restore Default")), 2);

    // Space on the arrow moves the slot's start an hour on; Space on Cancel puts it back.
    EXPECT_TRUE(found["slot_arrow_by_tab"].toBool());
    const QString before = found["slot_start_before"].toString();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(found["slot_start_after_space"].toString(),
              QStringLiteral("%1:00").arg(before.left(2).toInt() + 1, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(found["cancel_by_tab"].toBool());
    EXPECT_EQ(found["slot_start_after_cancel"].toString(), before);

    // The calendar buttons beside From and To are reached by Tab; F4 and Alt+Down open the calendar.
    EXPECT_TRUE(found["from_focused"].toBool());
    QStringList dates;
    for (const QJsonValue &focus : found["date_tab_order"].toArray())
        dates << Strings(focus).join(QLatin1Char(':'));
    EXPECT_EQ(dates, (QStringList{"push button:Calendar", "text:To:", "push button:Calendar", dates.value(3)}));
    EXPECT_TRUE(found["calendar"].toObject()["F4"].toBool());
    EXPECT_TRUE(found["calendar"].toObject()["alt+Down"].toBool());

    // One Ctrl+Tab saves the comment being typed and leaves the grid.
    EXPECT_TRUE(found["data_list_focused"].toBool());
    EXPECT_EQ(Strings(found["focus_after_ctrl_tab"]).size(), 2) << "the focus stayed in the grid";
    EXPECT_TRUE(found["saved_comment"].toBool());
}

} // namespace
} // namespace vmk::test
