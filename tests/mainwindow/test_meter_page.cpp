/*
 * Drives the main window's meter page against simulated meters. Downloads and clears run through
 * attached meters, while the done, error and progress handlers are also called directly. Results
 * are read from the message boxes, progress gauges, status bar, temporary tables and the meter
 * settings in GlobalOption. It also covers finding a driver from a model text, the ranges a chosen
 * model brings and the low limit that some meters report.
 */
#include "test_meter_page_fixture.h"

#include "meters/meter_classes.h"
#include "widgets/status_bar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace vmk;
using sim::Reading;
using vmk::test::MeterWindowTest;

namespace {

// Three distinct records for a simulated meter, used wherever a meter needs something to download.
std::vector<std::string> ThreeReadings()
{
    return {sim::RecordB(Reading{6, 10, 12, 7, 5, 126, 1, 0}), sim::RecordB(Reading{6, 11, 12, 12, 30, 181, 1, 0}),
            sim::RecordB(Reading{6, 13, 12, 21, 0, 70, 1, 0})};
}

} // namespace

TEST_F(MeterWindowTest, DownloadShowsProgressAndSummaryThenOpensTheAssignmentPage)
{
    Attach(2, Meter(ThreeReadings(), sim::Family::E, "A1B2C3"));
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    Download();

    // One meter answered and all three of its records came through.
    EXPECT_EQ(BoxTexts().value(0), QStringLiteral("Received Meters 1\r\nMeterID: A1B2C3  [3/3]"));
    // The search gauge shows the port number within the two ports scanned, the read gauge the records.
    EXPECT_EQ(w().ProgBarSearchCom->maximum(), 2);
    EXPECT_EQ(w().ProgBarSearchCom->value(), 2);
    EXPECT_EQ(w().ProgBarDownload->maximum(), 3);
    EXPECT_EQ(w().ProgBarDownload->value(), 3);
    // The gauge group is hidden again once the job ends.
    EXPECT_FALSE(w().GPProgBar->isVisible());
    EXPECT_EQ(w().CurrentPortText, QStringLiteral("2"));
    EXPECT_EQ(Count("Temp_Meters"), 1);
    EXPECT_EQ(Count("Temp_Records"), 3);
    // With rows imported, the window moves to the assignment page with the records pending.
    EXPECT_EQ(Page(), kAssignPage);
    EXPECT_TRUE(w().RecordsPending);
    EXPECT_EQ(w().RecordsCheckState, 1);
    for (QWidget *control :
         std::initializer_list<QWidget *>{w().btnDownloadMeter, w().btnClearMeter, w().cboChooseMeter})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(w().mniMeter->menuAction()->isEnabled());
}

TEST_F(MeterWindowTest, NoMeterAnsweringEndsWithAnEmptySummaryAndReleasesThePage)
{
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    Download();
    // Even when no meter answers, the summary box appears, with a count of 0.
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Received Meters 0")});
    EXPECT_EQ(Page(), kMeterPage);
    EXPECT_EQ(Count("Temp_Records"), 0);
    EXPECT_TRUE(w().btnDownloadMeter->isEnabled());
}

TEST_F(MeterWindowTest, ErrorsExtendTheStatusTextAndPortProgressReplacesIt)
{
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    // An error appends "Error:1/2" to the current port text; the next port progress replaces the
    // whole text, and read progress names port 3, the last port reported.
    w().WMMeterPortProgress(1, 15);
    w().WMMeterError(2, 1);
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("Reading Meter COM: 1 Error:1/2"));
    w().WMMeterPortProgress(3, 15);
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("Reading Meter COM: 3"));
    w().WMMeterReadProgress(12, 120);
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("Reading Meter 3, Records:12/120"));
}

TEST_F(MeterWindowTest, ADownloadRunningKeepsTheUserOnTheMeterPage)
{
    const int meter = Attach(1, Meter(ThreeReadings()));
    // Delays one reply by 1.5 s so the download is still running when the queued timer fires.
    sim.AddFault(meter, sim::Fault(sim::FaultKind::Late).Delay(1500).Times(1));
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    int pageDuringJob = -1;
    bool clearRefused = false;
    QTimer::singleShot(0, &w(), [&] {
        // Asks for the report page and for a clear while the download runs: the page does not
        // change, and no box appears, not even the clear question.
        w().btnReportClick();
        pageDuringJob = Page();
        w().btnClearMeterClick(nullptr);
        clearRefused = ui->boxes.isEmpty();
    });
    Download();
    EXPECT_EQ(pageDuringJob, kMeterPage);
    EXPECT_EQ(w().lblQMessage->text(), QStringLiteral("Downloading Process..."));
    EXPECT_TRUE(clearRefused);
}

TEST_F(MeterWindowTest, ClearEmptiesTheMeterPausesAndSwitchesItOff)
{
    const int meter = Attach(1, Meter(ThreeReadings()));
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    w().btnClearMeterClick(nullptr);
    // FinishJob lets the clear run to its end before the meter's state is read.
    FinishJob();
    EXPECT_EQ(BoxTexts(), (QStringList{QStringLiteral("Do you want to clear all data on this meter?"),
                                       QStringLiteral("Clearing Data Finished!")}));
    EXPECT_TRUE(sim.State(meter).records.empty());
    // A finished clear leaves the meter empty and asleep, the status reports all meters shut down
    // and the controls are enabled again.
    EXPECT_TRUE(sim.State(meter).asleep);
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("All Meters Shutdown!"));
    EXPECT_TRUE(w().btnClearMeter->isEnabled());
    EXPECT_TRUE(w().mniMeter->menuAction()->isEnabled());
}

TEST_F(MeterWindowTest, ClearAnsweredNoOrFindingNoMeterLeavesTheMeterAsItWas)
{
    const int meter = Attach(1, Meter(ThreeReadings()));
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    // Answering No to the question leaves no clear running and all three records on the meter.
    ui->answers = {MsgResult::No};
    w().btnClearMeterClick(nullptr);
    EXPECT_FALSE(w().Clearing);
    EXPECT_EQ(sim.State(meter).records.size(), 3u);

    // With Vorlen Lumo chosen the attached meter is not found, so the clear ends with "No Meters"
    // in both the box and the status bar.
    ShowWindowOn(QStringLiteral("Vorlen Lumo"));
    w().btnClearMeterClick(nullptr);
    FinishJob();
    EXPECT_EQ(BoxTexts().value(1), QStringLiteral("No Meters"));
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("No Meters"));
    EXPECT_TRUE(w().cboChooseMeter->isEnabled());
}

TEST_F(MeterWindowTest, AModelTextNamingNoDriverNeverLocksThePage)
{
    ShowWindowOn(QStringLiteral("Some Other Meter"));
    // The combo box has no item with this text, so no model is selected.
    EXPECT_EQ(w().cboChooseMeter->currentIndex(), -1);
    w().btnDownloadMeterClick(nullptr);
    EXPECT_FALSE(w().Downloading);
    EXPECT_TRUE(w().btnDownloadMeter->isEnabled());
    EXPECT_TRUE(w().mniMeter->menuAction()->isEnabled());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("No Meters")});
}

TEST_F(MeterWindowTest, ModelNamesRunTheDriverObjectOfTheModelTheEngineFinds)
{
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    // Every name in the model table must give a driver of the class that FindModelForText picks
    // for that name.
    for (int i = 0; i < kMeterModelCount; ++i) {
        const char *name = AllMeterModels()[i].ModelName;
        MeterDriver *driver = w().DriverForModelText(QLatin1String(name));
        ASSERT_NE(driver, nullptr) << name;
        EXPECT_STREQ(driver->Model().ClassName, FindModelForText(name)->ClassName) << name;
        // One object per driver class: the same name gives the same object again.
        EXPECT_EQ(w().DriverForModelText(QLatin1String(name)), driver) << name;
    }
    // The bare make name matches no model, so there is no driver.
    EXPECT_EQ(w().DriverForModelText(QStringLiteral("Vorlen")), nullptr);
}

TEST_F(MeterWindowTest, ChoosingAModelTakesItsRangesWithDefaultsForMissingOnes)
{
    // Xevo is given 0 as high and -5 as low, which the choice replaces with 600 and 10; Lumo's
    // stored 550 and 15 are kept.
    dm->ExecSQL(QStringLiteral("Update Device_Type set fRangeHi=0, fRangeLow=-5 where fName=?"),
                {QStringLiteral("Vorlen Xevo")});
    dm->ExecSQL(QStringLiteral("Update Device_Type set fRangeHi=550, fRangeLow=15 where fName=?"),
                {QStringLiteral("Vorlen Lumo")});
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    const QComboBox *combo = w().cboChooseMeter;
    EXPECT_EQ(combo->currentText(), QStringLiteral("Vorlen Zarnik"));
    // DllInfos holds one entry per combo item, indexed like the combo.
    ASSERT_EQ(w().DllInfos.size(), static_cast<size_t>(combo->count()));

    struct Case {
        const char *model;
        int hi, low;
    };
    for (const Case &c : {Case{"Vorlen Xevo", 600, 10}, Case{"Vorlen Lumo", 550, 15}}) {
        w().cboChooseMeter->setCurrentIndex(combo->findText(QLatin1String(c.model)));
        // The handler is called by hand after the index is set; it stores the model, its DLL path
        // under AppPath and its range.
        w().cboChooseMeterChange(w().cboChooseMeter);
        EXPECT_EQ(GlobalOption.MeterSetting.DefaultMeterType, QLatin1String(c.model));
        EXPECT_EQ(GlobalOption.MeterSetting.DefaultDll, w().DllInfos[combo->currentIndex()].DllPath);
        EXPECT_TRUE(GlobalOption.MeterSetting.DefaultDll.startsWith(AppPath));
        EXPECT_EQ(GlobalOption.MeterSetting.RangeHi, c.hi) << c.model;
        EXPECT_EQ(GlobalOption.MeterSetting.RangeLow, c.low) << c.model;
    }
}

TEST_F(MeterWindowTest, TheLowLimitComesFromTheMetersThatReportIt)
{
    const int meter = Attach(1, Meter({}, sim::Family::DG));
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    struct Case {
        const char *model;
        const char *reply;
        int low;
    };
    // Each reply is the meter's range answer: for Dravo, 12 and 4 give 10 while 8 and an
    // unreadable x give 20; for Sibra, 20 gives 20 while 15 and x give 10.
    const Case cases[] = {{"Vorlen Dravo", "12", 10}, {"Vorlen Dravo", "4", 10},  {"Vorlen Dravo", "8", 20},
                          {"Vorlen Dravo", "x", 20},  {"Vorlen Sibra", "20", 20}, {"Vorlen Sibra", "15", 10},
                          {"Vorlen Sibra", "x", 10}};
    for (const Case &c : cases) {
        sim::MeterState state = sim.State(meter);
        state.range = c.reply;
        sim.SetState(meter, state);
        // Reset to 33 before each check, so any other value is one that CheckMeterRange set.
        GlobalOption.MeterSetting.RangeLow = 33;
        w().CheckMeterRange(QLatin1String(c.model));
        EXPECT_EQ(GlobalOption.MeterSetting.RangeLow, c.low) << c.model << " " << c.reply;
    }
    GlobalOption.MeterSetting.RangeLow = 33;
    // Choosing Vorlen Zarnik leaves the low limit at 33.
    w().CheckMeterRange(QStringLiteral("Vorlen Zarnik"));
    EXPECT_EQ(GlobalOption.MeterSetting.RangeLow, 33);
}

TEST_F(MeterWindowTest, TheSummaryListsEachMeterWithItsCounts)
{
    struct Case {
        const char *model;
        int total, received;
        const char *text;
    };
    // For Ruvo the counts are shown as two labelled figures instead of a fraction.
    const Case cases[] = {
        {"Vorlen Zarnik", 120, 120, "Received Meters 1\r\nMeterID: A1B2C3  [120/120]"},
        {"Vorlen Ruvo", 40, 55, "Received Meters 1\r\nMeterID: A1B2C3  [ (Glucose) 40/55 (Glucose+Ketone) ]"},
        // Nothing received: the summary alone, no import.
        {"Vorlen Zarnik", 0, 0, "Received Meters 1\r\nMeterID: A1B2C3  [0/0]"},
    };
    for (const Case &c : cases) {
        ShowWindowOn(QLatin1String(c.model));
        // Empty record text with meter id A1B2C3; the counts set next are what drive the summary.
        PutItem("", "1\r1", 4, "A1B2C3");
        ShareData->MeterItems[0].TotalRecords = c.total;
        ShareData->MeterItems[0].ReceivedRecords = c.received;
        w().WMMeterDone(0, 1);
        EXPECT_EQ(BoxTexts().value(0), QLatin1String(c.text)) << c.model;
    }
    // Only the summary box is shown, and the window stays on the meter page.
    EXPECT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(Page(), kMeterPage);
}

TEST_F(MeterWindowTest, SelectMeterPicksTheModelOfExactlyThatName)
{
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    // Matching is exact and case-sensitive: an empty or lowercase name leaves Vorlen Zarnik
    // chosen.
    const std::pair<const char *, const char *> cases[] = {
        {"", "Vorlen Zarnik"}, {"vorlen lumo", "Vorlen Zarnik"}, {"Vorlen Lumo", "Vorlen Lumo"}};
    for (const auto &[name, shown] : cases) {
        SelectMeterName = QLatin1String(name);
        w().WMSelectMeter();
        EXPECT_EQ(w().cboChooseMeter->currentText(), QLatin1String(shown)) << name;
    }
    EXPECT_EQ(GlobalOption.MeterSetting.DefaultMeterType, QStringLiteral("Vorlen Lumo"));
    // Cleared so that the global name does not reach later tests.
    SelectMeterName.clear();
}
