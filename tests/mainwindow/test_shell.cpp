/*
 * Tests the main window's frame: which toolbar buttons and menu items are enabled on each page and
 * tab, the state right after start, the meter-job menu lock, the exit and close paths, the user
 * guide, the quick message, the report menu and the meter grid on the assignment page. Each test
 * drives the window through w() and then reads the widgets back. Message boxes are answered in
 * turn from ui->answers and recorded in ui->boxes. That makes the number of boxes the number of
 * questions asked, while w().terminations counts how often the program was ended.
 */
#include "main_window_fixture.h"

#include "widgets/form_controls.h"
#include "widgets/status_bar.h"
#include "widgets/tab_control.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace vmk;
using vmk::test::MainWindowTest;

class Shell : public MainWindowTest {};

TEST_F(Shell, ToolbarAndMenuStateForEveryPageWithAndWithoutPrinters)
{
    // print, excel, save preference, save change, download / clear (a hidden menu item such as
    // "Add a Patient" always reads as disabled in Qt)
    const struct {
        // Page index of MainPage; the tab is set on PgDataList even for pages other than the
        // report page.
        int page;
        int tab;
        // Written to PrintersAvailable before the toolbar is updated.
        bool printers;
        // One character per action pair below, in the same order, '1' for enabled; for example {4,
        // 0, false, "01000"} shows that without printers the report page's first tab keeps Excel
        // but loses Print.
        const char *enabled;
    } cases[] = {
        {0, 0, true, "00000"}, {1, 0, true, "00100"},  {2, 0, true, "00010"},  {3, 0, true, "00001"},
        {4, 0, true, "11000"}, {4, 1, true, "10000"},  {4, 0, false, "01000"}, {4, 3, false, "00000"},
        {5, 0, true, "00000"}, {1, 0, false, "00100"},
    };
    for (const auto &c : cases) {
        PrintersAvailable = c.printers;
        w().MainPage->setCurrentIndex(c.page);
        w().PgDataList->setCurrentIndex(c.tab);
        w().UpdateToolbarState();
        // Each pair holds the toolbar button and its menu item, which must agree; the two save
        // items have no button, so each is read twice, and the last pair ties downloading readings
        // to clearing meters.
        const bool actions[][2] = {{w().btnPrint->isEnabled(), w().mnuPrint->isEnabled()},
                                   {w().btnExcel->isEnabled(), w().mnuExcel->isEnabled()},
                                   {w().mniSavePreference->isEnabled(), w().mniSavePreference->isEnabled()},
                                   {w().mniSaveChange->isEnabled(), w().mniSaveChange->isEnabled()},
                                   {w().mniDownloadReadings->isEnabled(), w().mniClearMeters->isEnabled()}};
        QString state;
        for (const auto &pair : actions) {
            EXPECT_EQ(pair[0], pair[1]) << c.page;
            state += pair[0] ? QLatin1Char('1') : QLatin1Char('0');
        }
        EXPECT_EQ(state, QLatin1String(c.enabled)) << "page " << c.page << " tab " << c.tab;
        // The delete-patient item is checked only away from the patient page; on that page its
        // state is not asserted.
        if (c.page != kPatientPage) {
            EXPECT_FALSE(w().mniDeletePatient->isEnabled());
        }
    }
}

TEST_F(Shell, StartStateOfTheToolBarAndMenus)
{
    EXPECT_FALSE(w().btnPrint->isEnabled());
    EXPECT_FALSE(w().btnExcel->isEnabled());
    EXPECT_FALSE(w().btnClearUserData->isVisible());
    for (QAction *hidden : {w().mniDeletePatient, w().mniAddaPatient, w().mniChangeProviderPassword,
                            w().mniReturntologin, w().mniChooseReport})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(w().btnDeletePatient->isHidden());
    EXPECT_FALSE(w().cboSelPatient->isEnabled());
    EXPECT_FALSE(w().cboSelPatient2->isEnabled());
    EXPECT_FALSE(w().btnSavePatient->isHidden());
    EXPECT_FALSE(w().spinNight->isHidden());
    EXPECT_FALSE(w().lblTo[6]->isHidden());
    EXPECT_EQ(w().findChild<QWidget *>(QStringLiteral("spinBfLunch")), w().spinBfLunch);
    EXPECT_EQ(w().StatBar->PanelText(2), QStringLiteral("[HOME] V1.14.105.4"));
    EXPECT_EQ(w().lblOrmetTitle->text(), QStringLiteral("Vorlen Diabetes Management Software V1.14.105.4"));
    EXPECT_EQ(w().pmEditRecord->text(), QStringLiteral("&Edit Comments"));
    EXPECT_TRUE(w().btnLoadDataFromFileOuter->isHidden());
    EXPECT_TRUE(w().Initialised);
}

TEST_F(Shell, MeterMenusCanBeLockedForAJob)
{
    w().EnableMeterMenus(false);
    for (QMenu *menu : {w().mnuFile, w().mniPreference, w().mniPatient, w().mniMeter, w().mniReport, w().mniHelp})
        EXPECT_FALSE(menu->menuAction()->isEnabled());
    w().EnableMeterMenus(true);
    EXPECT_TRUE(w().mniHelp->menuAction()->isEnabled());
}

TEST_F(Shell, ExitAsksOnceAndEndsOnlyOnYes)
{
    // A No to the one exit question leaves the program running, and the single recorded box shows
    // nothing else was asked.
    ui->answers = {MsgResult::No};
    w().mniExit->trigger();
    EXPECT_EQ(w().terminations, 0);
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Do you want to exit the software?"));
    EXPECT_EQ(ui->boxes[0].buttons, MsgButtons::YesNo);

    ui->answers = {MsgResult::Yes};
    w().mniExit->trigger();
    EXPECT_EQ(w().terminations, 1);
    // The second exit asks once more, so each exit attempt raises exactly one box.
    EXPECT_EQ(ui->boxes.size(), 2);
}

TEST_F(Shell, ExitWithUnsavedChangesCancelledAsksNothingMore)
{
    w().PatientChanged = true;
    // With unsaved patient changes the first box answered Cancel stops the exit before the exit
    // question, leaving one box.
    ui->answers = {MsgResult::Cancel};
    w().mniExitClick();
    EXPECT_EQ(w().terminations, 0);
    EXPECT_EQ(ui->boxes.size(), 1);

    // No to the unsaved-changes box and Yes to the exit question end the program; 1 + 2 boxes make
    // three.
    ui->answers = {MsgResult::No, MsgResult::Yes};
    w().mniExitClick();
    EXPECT_EQ(w().terminations, 1);
    EXPECT_EQ(ui->boxes.size(), 3);
}

TEST_F(Shell, ClosingTheWindowAsksTheExitQuestion)
{
    ui->answers = {MsgResult::No};
    EXPECT_FALSE(w().close());
    EXPECT_TRUE(w().isVisible());
    ui->answers = {MsgResult::Yes};
    EXPECT_TRUE(w().close());
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(ui->boxes.size(), 2);
    // Closing answers through close()'s return value and the window's visibility and adds nothing
    // to terminations.
    EXPECT_EQ(w().terminations, 0);
}

TEST_F(Shell, TerminateMessageEndsWithoutAnyQuestion)
{
    w().PatientChanged = true;
    w().PrefsChanged = true;
    // The terminate message ends the program even with both change flags set, and no box is shown.
    w().HandleWindowMessage(WinMessage{WM_APP_TERMINATE, 5, 7});
    EXPECT_EQ(w().terminations, 1);
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(Shell, UserGuideOpensFromTheLanguageFolder)
{
    GlobalOption.LanguageID = 1036;
    // The guide sits in a folder named after LanguageID under AppPath.
    const QString guide = AppPath + QStringLiteral("1036/UserGuide.pdf");
    EXPECT_EQ(w().UserGuidePath(), guide);
    ASSERT_TRUE(QDir().mkpath(AppPath + QStringLiteral("1036")));
    QFile file(guide);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    w().mniContent->trigger();
    ASSERT_EQ(ui->openedUrls.size(), 1);
    EXPECT_EQ(ui->openedUrls[0], QUrl::fromLocalFile(guide));
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(Shell, UserGuideThatCannotBeOpenedShowsTheReaderMessage)
{
    // The same message covers a missing file and a failed open.
    const QString failure = QStringLiteral("Can not load pdf file. Please check if the pdf reader is installed!");
    // No file in the language folder.
    w().mniContentClick();
    EXPECT_TRUE(ui->openedUrls.isEmpty());
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, failure);
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Information);

    // A file but no reader.
    ASSERT_TRUE(QDir().mkpath(AppPath + QStringLiteral("1033")));
    QFile file(w().UserGuidePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file now exists, so the open is attempted and recorded in openedUrls, but the recording
    // ui reports failure.
    ui->OpenUrlResult = false;
    w().mniContentClick();
    EXPECT_EQ(ui->openedUrls.size(), 1);
    ASSERT_EQ(ui->boxes.size(), 2);
    EXPECT_EQ(ui->boxes[1].text, failure);
    EXPECT_EQ(w().MainPage->currentIndex(), kHomePage);
}

TEST_F(Shell, QuickMessageShowsAndHides)
{
    w().ShowQuickMessage(QStringLiteral("Downloading Process..."), false);
    EXPECT_FALSE(w().PnlQMessage->isHidden());
    EXPECT_EQ(w().lblQMessage->text(), QStringLiteral("Downloading Process..."));
    // Hiding ignores the text passed and empties the label.
    w().ShowQuickMessage(QStringLiteral("ignored"), true);
    EXPECT_TRUE(w().PnlQMessage->isHidden());
    EXPECT_EQ(w().lblQMessage->text(), QString());
}

TEST_F(Shell, ReportMenuOpensItsTabOnTheReportPage)
{
    w().mniPieChart->trigger();
    EXPECT_EQ(w().MainPage->currentIndex(), kReportPage);
    // The pie chart opens tab 4, where Excel export stays disabled; the data list on tab 0 enables
    // it.
    EXPECT_EQ(w().PgDataList->currentIndex(), 4);
    EXPECT_FALSE(w().btnExcel->isEnabled());
    w().mniDataList->trigger();
    EXPECT_EQ(w().PgDataList->currentIndex(), 0);
    EXPECT_TRUE(w().btnExcel->isEnabled());
    EXPECT_EQ(PreviousPage, kReportPage);
}

TEST_F(Shell, AssignmentPageShowsOnlyTheCheckAndMeterColumnsOfTheMeterGrid)
{
    EXPECT_EQ(w().lblAppendDataHint->text(), QStringLiteral("Assign Records to Patient"));
    EXPECT_EQ(w().GBAddRec2Meter->title(), QStringLiteral("Meters:"));
    EXPECT_EQ(w().GPMeterRecords->title(), QStringLiteral("Records:"));

    const QAbstractItemModel *meters = w().GridMeter->model();
    ASSERT_EQ(meters->columnCount(), 4);
    EXPECT_EQ(meters->headerData(1, Qt::Horizontal).toString(), QStringLiteral("MeterID"));
    EXPECT_EQ(meters->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Which Patient?"));
    EXPECT_EQ(w().GridMeter->columnWidth(0), 40);
    EXPECT_EQ(w().GridMeter->columnWidth(1), 200);
    // Columns 2 and 3 exist in the model but are hidden, so only the check and MeterID columns
    // show.
    const bool hidden[] = {false, false, true, true};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w().GridMeter->isColumnHidden(c), hidden[c]) << c;
    EXPECT_EQ(w().GridRecords->columnWidth(0), 40);
}
