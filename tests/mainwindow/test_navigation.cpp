/*
 * Tests page switching in the main window through the five tool bar buttons, the menus, the home
 * page's picture buttons and Back. It also tests the guards that hold a page. Unsaved patient or
 * preference changes ask with one box. Pending records keep the assignment page. A running
 * download or clear keeps the meter page and blocks closing. The fake UI services record each box
 * and answer it from the queued answers. PreviousPage holds the page last left; Back returns there
 * and sets it to -1.
 */
#include "main_window_fixture.h"

#include "widgets/form_controls.h"
#include "widgets/status_bar.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QToolButton>

#include <utility>

using namespace vmk;
using vmk::test::MainWindowTest;

namespace {

// The question both guards ask, patient and preferences alike.
const QString kUnsaved = QStringLiteral("Changes not saved! Do you want to save the changes?");

} // namespace

class Navigation : public MainWindowTest {
protected:
    // Page n's button is buttons[n], so page must be 0 to 4; the tests use the page index and the
    // button index interchangeably.
    QAbstractButton *ButtonOf(int page)
    {
        QAbstractButton *buttons[] = {w().btnHome, w().btnPreference, w().btnPatient, w().btnMeter, w().btnReport};
        return buttons[page];
    }
    // Pressed state of the five page buttons, as a string of 0 and 1.
    QString Pressed()
    {
        // Character n is page n's button, e.g. "00100" while the patient page is shown.
        QString s;
        for (int page = 0; page < 5; ++page)
            s += ButtonOf(page)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

// PreviousPage starts at 0, the home page, not -1.
TEST_F(Navigation, StartsOnTheHomePageWithHomePressed)
{
    EXPECT_EQ(Page(), kHomePage);
    EXPECT_EQ(Pressed(), QStringLiteral("10000"));
    EXPECT_EQ(PreviousPage, 0);
}

TEST_F(Navigation, EachPageButtonShowsItsPageAndPressesOnlyItself)
{
    const char *pressed[] = {"10000", "01000", "00100", "00010", "00001"};
    // Revisits pages and returns home in between, so each button is checked both from home and
    // from another page.
    for (int target : {1, 2, 3, 4, 0, 3, 1}) {
        ButtonOf(target)->click();
        EXPECT_EQ(Page(), target);
        EXPECT_EQ(Pressed(), QLatin1String(pressed[target])) << target;
    }
    // Nothing is unsaved, so no guard asks.
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(Navigation, MenusAndHomePictureButtonsReachTheirPages)
{
    w().mniPreferenceSetup->trigger();
    EXPECT_EQ(Page(), kPreferencesPage);
    w().mniPatientSetup->trigger();
    EXPECT_EQ(Page(), kPatientPage);
    w().mniMeterComminunication->trigger();
    EXPECT_EQ(Page(), kMeterPage);
    w().btnHome->click();
    // Each picture button is pressed after returning home.
    emit w().MBtnReport_Img->Clicked();
    EXPECT_EQ(Page(), kReportPage);
    w().btnHome->click();
    emit w().MBtnPatient->Clicked();
    EXPECT_EQ(Page(), kPatientPage);
    w().btnHome->click();
    emit w().MBtnMeter_Img->Clicked();
    EXPECT_EQ(Page(), kMeterPage);
    w().mniLogbook->trigger();
    EXPECT_EQ(Page(), kReportPage);
    EXPECT_EQ(Pressed(), QStringLiteral("00001"));
}

// PatientChanged would make a guard ask, and the sentinel 7 would be overwritten if the click were
// handled as a page change. Neither happens.
TEST_F(Navigation, ClickingTheShownPageKeepsItPressedAndRunsNoGuard)
{
    w().btnPatient->click();
    w().PatientChanged = true;
    PreviousPage = 7;
    w().btnPatient->click();
    EXPECT_EQ(Page(), kPatientPage);
    EXPECT_TRUE(w().btnPatient->isChecked());
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_EQ(PreviousPage, 7);
}

TEST_F(Navigation, PatientGuardAsksAndFollowsTheAnswer)
{
    // Yes and No both leave and clear the flag; only Cancel keeps the page and the flag.
    const struct {
        MsgResult answer;
        int pageAfter;
        bool changedAfter;
    } cases[] = {{MsgResult::Yes, kMeterPage, false},
                 {MsgResult::No, kMeterPage, false},
                 {MsgResult::Cancel, kPatientPage, true}};
    for (const auto &c : cases) {
        // Reset before each case, since the previous case may have left the patient page.
        w().MainPage->setCurrentIndex(kPatientPage);
        w().PatientChanged = true;
        ui->boxes.clear();
        ui->answers = {c.answer};
        w().btnMeter->click();
        EXPECT_EQ(Page(), c.pageAfter);
        EXPECT_EQ(w().PatientChanged, c.changedAfter);
        ASSERT_EQ(ui->boxes.size(), 1);
        EXPECT_EQ(ui->boxes[0].text, kUnsaved);
        EXPECT_EQ(ui->boxes[0].buttons, MsgButtons::YesNoCancel);
        // The pressed button follows the page actually shown, not the one clicked.
        EXPECT_EQ(w().btnMeter->isChecked(), c.pageAfter == kMeterPage);
        EXPECT_EQ(w().btnPatient->isChecked(), c.pageAfter == kPatientPage);
    }
}

// The assignment page has no tool bar button, hence "00000". After the records are assigned,
// leaving it does not overwrite PreviousPage, which stays 3.
TEST_F(Navigation, AssignmentPageHoldsWhileRecordsWait)
{
    w().MainPage->setCurrentIndex(kAssignPage);
    PreviousPage = 3;
    w().RecordsPending = true;
    w().btnHome->click();
    EXPECT_EQ(Page(), kAssignPage);
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Please assign the patient first!"));
    EXPECT_EQ(Pressed(), QStringLiteral("00000"));

    w().RecordsPending = false;
    w().btnReport->click();
    EXPECT_EQ(Page(), kReportPage);
    EXPECT_EQ(PreviousPage, 3);
}

// After Back, PreviousPage is -1, so a second Back stays put: meter, then report, then Back gives
// meter, and Back again still meter.
TEST_F(Navigation, BackReturnsToThePageLeft)
{
    w().btnPatient->click();
    EXPECT_EQ(PreviousPage, kHomePage);
    w().btnBack->click();
    EXPECT_EQ(Page(), kHomePage);
    EXPECT_EQ(PreviousPage, -1);
    EXPECT_EQ(Pressed(), QStringLiteral("10000"));

    w().btnMeter->click();
    w().btnReport->click();
    w().btnBack->click();
    EXPECT_EQ(Page(), kMeterPage);
    // Back goes one step only.
    w().btnBack->click();
    EXPECT_EQ(Page(), kMeterPage);
}

// The first Back goes to page 0, home, and uses up the step.
TEST_F(Navigation, BackStraightAfterStartStaysHomeAndThenDoesNothing)
{
    w().btnBack->click();
    EXPECT_EQ(Page(), kHomePage);
    EXPECT_EQ(PreviousPage, -1);
    w().btnBack->click();
    EXPECT_EQ(Page(), kHomePage);
    EXPECT_EQ(PreviousPage, -1);
}

// A cancelled Back leaves both the page and PreviousPage as they were.
TEST_F(Navigation, BackRefusedByThePatientGuardStays)
{
    w().btnPatient->click();
    w().PatientChanged = true;
    ui->answers = {MsgResult::Cancel};
    w().btnBack->click();
    EXPECT_EQ(Page(), kPatientPage);
    EXPECT_EQ(PreviousPage, kHomePage);
}

// Each test starts on the preferences page with mmol/L picked but not saved.
class PreferencesGuard : public Navigation {
protected:
    void SetUp() override
    {
        // The delivered lists, mg/dL shown.
        ASSERT_EQ(w().cboUnits->count(), 2);
        ASSERT_EQ(w().cboUnits->currentText(), QStringLiteral("mg/dL"));
        ASSERT_EQ(w().cboUnits->itemText(1), QStringLiteral("mmol/L"));
        w().btnPreference->click();
        // The user picks the other unit.
        w().cboUnits->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, so the user's pick is emitted by hand.
        emit w().cboUnits->activated(1);
        ASSERT_TRUE(w().PrefsChanged);
        ui->boxes.clear();
    }
};

// Yes stores the unit and clears the flag, so only one box appears.
TEST_F(PreferencesGuard, YesSavesTheChoiceWithoutAFurtherQuestion)
{
    ui->answers = {MsgResult::Yes};
    w().btnHome->click();
    EXPECT_EQ(Page(), kHomePage);
    EXPECT_FALSE(w().PrefsChanged);
    EXPECT_EQ(GlobalOption.MeterSetting.UnitText, QStringLiteral("mmol/L"));
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, kUnsaved);
    EXPECT_EQ(PreviousPage, kPreferencesPage);
}

// No puts the combo back to the stored mg/dL as well as clearing the flag.
TEST_F(PreferencesGuard, NoRestoresTheShownChoice)
{
    ui->answers = {MsgResult::No};
    w().btnMeter->click();
    EXPECT_EQ(Page(), kMeterPage);
    EXPECT_FALSE(w().PrefsChanged);
    EXPECT_EQ(GlobalOption.MeterSetting.UnitText, QStringLiteral("mg/dL"));
    EXPECT_EQ(w().cboUnits->currentText(), QStringLiteral("mg/dL"));
    EXPECT_EQ(ui->boxes.size(), 1);
}

// Worked trace: Cancel keeps the preferences page yet sets PreviousPage to it. Back then targets
// the preferences page itself and asks again; Yes saves. The page stays preferences, and
// PreviousPage becomes -1.
TEST_F(PreferencesGuard, CancelStaysAndBackThenAsksAgainAndStays)
{
    PreviousPage = kHomePage;
    ui->answers = {MsgResult::Cancel};
    w().btnPatient->click();
    EXPECT_EQ(Page(), kPreferencesPage);
    EXPECT_TRUE(w().PrefsChanged);
    EXPECT_EQ(PreviousPage, kPreferencesPage);
    EXPECT_EQ(Pressed(), QStringLiteral("01000"));

    ui->answers = {MsgResult::Yes};
    w().btnBack->click();
    EXPECT_EQ(Page(), kPreferencesPage);
    EXPECT_EQ(ui->boxes.size(), 2);
    EXPECT_FALSE(w().PrefsChanged);
    EXPECT_EQ(PreviousPage, -1);
}

// The patient question is the only one. After No, the patient flag is cleared but the preferences
// flag stays set.
TEST_F(Navigation, BothChangesUnsavedAsksOnceForThePatient)
{
    w().btnPatient->click();
    w().PatientChanged = true;
    w().PrefsChanged = true;
    ui->answers = {MsgResult::No};
    w().btnHome->click();
    EXPECT_EQ(Page(), kHomePage);
    EXPECT_EQ(ui->boxes.size(), 1);
    EXPECT_FALSE(w().PatientChanged);
    EXPECT_TRUE(w().PrefsChanged);
}

// Without Cancel the box offers Yes/No. After No the flag is clear, so the second call asks
// nothing and still returns true.
TEST_F(Navigation, ConfirmWithoutCancelAsksYesNo)
{
    w().PrefsChanged = true;
    ui->answers = {MsgResult::No};
    EXPECT_TRUE(w().ConfirmUnsavedChanges(false));
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w().PrefsChanged);
    EXPECT_TRUE(w().ConfirmUnsavedChanges(false));
    EXPECT_EQ(ui->boxes.size(), 1);
}

// true runs the test with a download, false with a clear.
class RunningJob : public Navigation, public ::testing::WithParamInterface<bool> {};

TEST_P(RunningJob, BlocksLeavingTheMeterPageBackAndClose)
{
    const bool downloading = GetParam();
    const QString text = downloading ? QStringLiteral("Downloading Process...") : QStringLiteral("Clearing Process...");
    w().btnMeter->click();
    w().Downloading = downloading;
    w().Clearing = !downloading;
    // Set so that any guard reached would ask. The empty box list at the end shows that the job
    // check stops each attempt first.
    w().PatientChanged = true;

    for (QAbstractButton *b : {ButtonOf(0), ButtonOf(1), ButtonOf(2), ButtonOf(4)}) {
        w().ShowQuickMessage(QString(), true);
        b->click();
        EXPECT_EQ(Page(), kMeterPage);
        EXPECT_TRUE(w().PnlQMessage->isVisible());
        EXPECT_EQ(w().lblQMessage->text(), text);
    }
    EXPECT_EQ(Pressed(), QStringLiteral("00010"));

    w().ShowQuickMessage(QString(), true);
    PreviousPage = kHomePage;
    w().btnBack->click();
    EXPECT_EQ(Page(), kMeterPage);
    EXPECT_TRUE(w().PnlQMessage->isVisible());
    EXPECT_EQ(PreviousPage, kHomePage);

    w().ShowQuickMessage(QString(), true);
    // close() returns false because the close is refused.
    EXPECT_FALSE(w().close());
    EXPECT_TRUE(w().isVisible());
    EXPECT_TRUE(w().PnlQMessage->isVisible());
    EXPECT_EQ(w().lblQMessage->text(), text);
    EXPECT_TRUE(ui->boxes.isEmpty());

    // Lets the window leave the page and close at teardown.
    w().Downloading = w().Clearing = false;
    w().PatientChanged = false;
    w().btnHome->click();
    EXPECT_EQ(Page(), kHomePage);
}

INSTANTIATE_TEST_SUITE_P(DownloadOrClear, RunningJob, ::testing::Bool());

TEST_F(Navigation, ToolBarHintsShowInTheStatusBar)
{
    QEvent enter(QEvent::Enter);
    // Enter shows the button's hint in panel 0; Leave empties it.
    QCoreApplication::sendEvent(w().btnReport, &enter);
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("View Report"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w().btnReport, &leave);
    EXPECT_EQ(w().StatBar->PanelText(0), QString());
}

// Each tool bar button shows, at the size the tool bar gives it, pressed or not and enabled or
// not, the picture of the style's own icon it falls back to without an icon theme.
TEST_F(Navigation, ToolBarButtonsShowTheStylesPictures)
{
    // With a theme the buttons use its icons, so the style pictures would not match.
    if (!QIcon::themeName().isEmpty())
        GTEST_SKIP() << "an icon theme supplies the tool bar's icons";
    const std::pair<QToolButton *, QStyle::StandardPixmap> cases[] = {
        {w().btnBack, QStyle::SP_ArrowBack},
        {w().btnHome, QStyle::SP_DirHomeIcon},
        {w().btnPreference, QStyle::SP_FileDialogDetailedView},
        {w().btnPatient, QStyle::SP_FileDialogInfoView},
        {w().btnMeter, QStyle::SP_DriveHDIcon},
        {w().btnReport, QStyle::SP_FileDialogContentsView},
        {w().btnPrint, QStyle::SP_DialogSaveButton},
        {w().btnExcel, QStyle::SP_DialogSaveButton},
        {w().btnRefresh, QStyle::SP_BrowserReload},
        {w().btnClearUserData, QStyle::SP_TrashIcon},
    };
    for (const auto &[button, pixmap] : cases) {
        const QIcon want = w().style()->standardIcon(pixmap);
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            for (QIcon::State state : {QIcon::Off, QIcon::On}) {
                // Compares pixels for every mode and state, converted to the style image's format
                // so that only the pixels differ.
                const QImage shown = button->icon().pixmap(button->iconSize(), mode, state).toImage();
                const QImage style = want.pixmap(button->iconSize(), mode, state).toImage();
                EXPECT_EQ(shown.convertToFormat(style.format()), style)
                    << button->objectName().toStdString() << " mode " << mode << " state " << state;
            }
    }
}
