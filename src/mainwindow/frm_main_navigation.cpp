/*
 * Handles page navigation for the main window. Tool bar, menu and home buttons go through
 * SwitchToPage, and Back goes through btnBackClick; both check the date range and then ask
 * CanLeavePage whether the shown page may be left. CanLeavePage offers to save unsaved preference
 * or patient edits, and blocks leaving while a download or clear runs or while records wait to be
 * assigned. It records the page being left in PreviousPage for Back. UpdateToolbarState then
 * enables actions and checks the button that matches the shown page, and closing or exiting
 * resolves unsaved edits before asking to quit.
 */
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/picture_file.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "dialogs/frm_about.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/report_tab.h"
#include "widgets/form_controls.h"
#include "widgets/status_bar.h"
#include "widgets/tab_control.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QUrl>

namespace vmk {

namespace {

const char kUnsavedQuestion[] = "Changes not saved! Do you want to save the changes?";

} // namespace

QString TFrmMain::JobMessage() const
{
    // Downloading wins when both flags are set.
    return Downloading ? GetLangStr("Downloading Process...") : GetLangStr("Clearing Process...");
}

PageButton *TFrmMain::PageButtonOf(int page) const
{
    switch (page) {
    case kHomePage:
        return btnHome;
    case kPreferencesPage:
        return btnPreference;
    case kPatientPage:
        return btnPatient;
    case kMeterPage:
        return btnMeter;
    case kReportPage:
        return btnReport;
    default:
        // Pages without a tool bar button, such as the assign page, give null.
        return nullptr;
    }
}

void TFrmMain::SwitchToPage(int target)
{
    const int current = MainPage->currentIndex();
    // Staying on the shown page skips the date check and the leave guard and only re-checks its
    // button.
    if (current == target) {
        PageButtonOf(target)->setChecked(true);
        return;
    }
    if (!CheckDateRange())
        return;
    // If the guard refuses, the page stays, but the tool bar is still refreshed to match it.
    if (CanLeavePage(current))
        MainPage->setCurrentIndex(target);
    UpdateToolbarState();
}

void TFrmMain::btnHomeClick()
{
    SwitchToPage(kHomePage);
}

void TFrmMain::actPreferenceSetupExecute()
{
    SwitchToPage(kPreferencesPage);
}

void TFrmMain::btnPatientClick()
{
    SwitchToPage(kPatientPage);
}

void TFrmMain::btnMeterClick()
{
    SwitchToPage(kMeterPage);
}

void TFrmMain::btnReportClick()
{
    SwitchToPage(kReportPage);
}

void TFrmMain::btnBackClick()
{
    if (!CheckDateRange())
        return;
    if (Downloading || Clearing) {
        ShowQuickMessage(JobMessage(), false);
        return;
    }
    // -1 means there is no page to go back to; a successful Back sets it, so a second Back in a
    // row does nothing.
    if (PreviousPage == -1)
        return;
    // The leave guard records the page being left in PreviousPage, so the target is read first.
    const int target = PreviousPage;
    if (CanLeavePage(MainPage->currentIndex())) {
        MainPage->setCurrentIndex(target);
        PreviousPage = -1;
    }
    UpdateToolbarState();
}

bool TFrmMain::CanLeavePage(int page)
{
    switch (page) {
    case kPreferencesPage:
        // The page is recorded before the prompt, so a cancelled leave still leaves PreviousPage
        // at this page.
        PreviousPage = kPreferencesPage;
        if (PrefsChanged) {
            // Yes saves, No discards the edits, and Cancel keeps the user on the page.
            const MsgResult answer = AskYesNoCancel(QLatin1String(kUnsavedQuestion));
            if (answer == MsgResult::Yes)
                btnSavePortsClick(nullptr);
            else if (answer == MsgResult::No)
                btnCancelPortsClick(nullptr);
            else
                return false;
        }
        return true;
    case kPatientPage:
        // The patient page is recorded only once its unsaved edits are resolved.
        if (!ConfirmUnsavedChanges(true))
            return false;
        PreviousPage = kPatientPage;
        return true;
    case kMeterPage:
        if (Downloading || Clearing) {
            ShowQuickMessage(JobMessage(), false);
            return false;
        }
        PreviousPage = kMeterPage;
        return true;
    // PreviousPage is left as it was, so Back never returns to the assign page.
    case kAssignPage:
        if (RecordsPending) {
            ShowInfoMsg(QStringLiteral("Please assign the patient first!"));
            return false;
        }
        return true;
    default:
        // The home and report pages record themselves here.
        PreviousPage = page;
        return true;
    }
}

bool TFrmMain::ConfirmUnsavedChanges(bool withCancel)
{
    const QString question = QLatin1String(kUnsavedQuestion);
    // Patient edits are checked first; when they exist, preference edits are not asked about in
    // the same call.
    if (PatientChanged) {
        const MsgResult answer = withCancel ? AskYesNoCancel(question) : AskYesNo(question);
        if (answer == MsgResult::Yes)
            return SavePatient(nullptr);
        if (answer == MsgResult::No) {
            btnCancelPatientClick(nullptr);
            return true;
        }
        return false;
    }
    if (PrefsChanged) {
        const MsgResult answer = withCancel ? AskYesNoCancel(question) : AskYesNo(question);
        if (answer == MsgResult::Yes)
            return SavePreferences(nullptr);
        if (answer == MsgResult::No) {
            btnCancelPortsClick(nullptr);
            return true;
        }
        return false;
    }
    return true;
}

void TFrmMain::UpdateToolbarState()
{
    const int page = MainPage->currentIndex();
    // Print needs both an available printer and the report page.
    const bool print = PrintersAvailable && page == kReportPage;
    btnPrint->setEnabled(print);
    mnuPrint->setEnabled(print);
    // Excel export is offered only on the data list tab of the report page.
    const bool excel = page == kReportPage && PgDataList->currentIndex() == vmk::TabIndex(vmk::ReportTab::DataList);
    btnExcel->setEnabled(excel);
    mnuExcel->setEnabled(excel);
    mniSavePreference->setEnabled(page == kPreferencesPage);
    mniSaveChange->setEnabled(page == kPatientPage);
    mniAddaPatient->setEnabled(page == kPatientPage);
    mniDownloadReadings->setEnabled(page == kMeterPage);
    mniClearMeters->setEnabled(page == kMeterPage);

    // Every page button is unchecked and then the shown page's button is checked, so at most one
    // stays checked and none is on the assign page.
    for (PageButton *button : {btnHome, btnPreference, btnPatient, btnMeter, btnReport})
        button->setChecked(false);
    if (PageButton *shown = PageButtonOf(page))
        shown->setChecked(true);
    if (page == kPatientPage)
        AlignTargetEdits();
    if (page == kMeterPage) {
        Label::AdjustAll(lblDownHint1->parentWidget());
        // The combo goes 50 pixels past the hint label's end; for example, a label at x 20 that is
        // 180 wide puts it at x 250.
        cboChooseMeter->move(lblDownHint1->x() + lblDownHint1->width() + 50, cboChooseMeter->y());
    }
    UpdatePatientButtons();
    // UpdatePatientButtons runs first, and delete is forced off afterwards on every other page, so
    // this order matters.
    if (page != kPatientPage)
        mniDeletePatient->setEnabled(false);
}

void TFrmMain::ShowQuickMessage(const QString &text, bool hide)
{
    // With hide set, the text is ignored and the panel is cleared and hidden.
    if (hide) {
        lblQMessage->clear();
        PnlQMessage->hide();
        return;
    }
    QApplication::beep();
    lblQMessage->setText(text);
    PnlQMessage->show();
    PnlQMessage->raise();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // A running download or clear blocks closing outright, without any question.
    if (Downloading || Clearing) {
        ShowQuickMessage(JobMessage(), false);
        event->ignore();
        return;
    }
    // Unsaved edits are resolved first; a Cancel or a failed save keeps the window open without
    // the exit question.
    if (ConfirmUnsavedChanges(true) && AskYesNo(QStringLiteral("Do you want to exit the software?")) == MsgResult::Yes)
        event->accept();
    else
        event->ignore();
}

void TFrmMain::mniExitClick()
{
    // A confirmed exit ends the event loops through TerminateApplication rather than closing the
    // window.
    if (ConfirmUnsavedChanges(true) && AskYesNo(QStringLiteral("Do you want to exit the software?")) == MsgResult::Yes)
        TerminateApplication();
}

QString TFrmMain::UserGuidePath() const
{
    // The guide sits in a folder named by the language number; for example, LanguageID 2 gives
    // AppPath followed by "2/UserGuide.pdf".
    return AppPath + QString::number(GlobalOption.LanguageID) + QStringLiteral("/UserGuide.pdf");
}

void TFrmMain::mniContentClick()
{
    const QString guide = UserGuidePath();
    // A missing file and a failed open both give the same message.
    if (!IsRegularFile(guide) || !Ui().OpenUrl(QUrl::fromLocalFile(guide)))
        ShowInfoMsg(QStringLiteral("Can not load pdf file. Please check if the pdf reader is installed!"));
}

void TFrmMain::mniAboutClick()
{
    // FrmAbout may be null, and then nothing is shown.
    if (FrmAbout)
        FrmAbout->exec();
}

} // namespace vmk
