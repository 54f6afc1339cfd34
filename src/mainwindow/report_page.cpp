/*
 * Builds the report page, which has a head with the date range and patient pickers over seven
 * report tabs, and keeps what those tabs show up to date. RefreshReports marks every tab dirty,
 * rebuilds the data list and the log book at once, and rebuilds the active tab if it is a chart.
 * PataChange rebuilds a dirty tab only when that tab is shown, then clears its flag. A refresh and
 * a tab change both stop when CheckDateRange fails. A refresh is also refused while a download or
 * clear runs.
 */
#include "core/globals.h"
#include "core/translation.h"
#include "data/glucose.h"
#include "mainwindow/frm_main.h"
#include "widgets/control_align.h"
#include "widgets/date_edit.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"
#include "widgets/tab_control.h"

#include "core/clock.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QTableView>

#include <optional>

namespace vmk {

namespace {

// Captions are untranslated keys for GetLangStr, indexed by TabIndex. The build loop adds the tabs
// in this same order, so this array and the tabs array must stay aligned.
const char *const kReportTabCaptions[kReportTabCount] = {"Data List", "Log Book",    "Glucose Trend", "Standard Day",
                                                         "Pie Chart", "Average Day", "Average Week"};

const char *TabCaption(ReportTab tab)
{
    return kReportTabCaptions[TabIndex(tab)];
}

// Saves and closes the editor open in the grid's current cell, as leaving its row would.
void SaveOpenEditor(QAbstractItemView &grid)
{
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    QAbstractItemDelegate *delegate = grid.itemDelegateForIndex(grid.currentIndex());
    // With no editor open in the current cell there is nothing to save.
    if (!editor || !delegate)
        return;
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace

void TFrmMain::BuildReportPage()
{
    Page5 = NewPage(MainPage, "Page5");
    PanelHead = NewPanel(Page5, "PanelHead", QRect(0, 0, 1008, 57));
    SetAlign(PanelHead, Align::Top);
    QFont bold = PanelHead->font();
    bold.setBold(true);
    PanelHead->setFont(bold);
    PanelHead->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // This label later shows the active tab's caption, set by RefreshReports and PataChange.
    lblPanelHead = NewLabel(PanelHead, "lblPanelHead", "Date Range:", QPoint(10, 6), QStringLiteral("01102000"));
    // The label has a fixed 202 by 45 size with word wrap, so a long translated caption wraps
    // inside the head instead of growing it.
    lblPanelHead->SetAutoSize(false);
    lblPanelHead->setWordWrap(true);
    lblPanelHead->resize(202, 45);

    pnlDateTimeSel = NewPanel(PanelHead, "pnlDateTimeSel", QRect(222, 0, 786, 57), QStringLiteral("00007800"));
    SetAlign(pnlDateTimeSel, Align::Right);
    Label8 = NewLabel(pnlDateTimeSel, "Label8", "Date Range:", QPoint(8, 1), QStringLiteral("01010000"));
    Label6 = NewLabel(pnlDateTimeSel, "Label6", "From:", QPoint(244, 1), QStringLiteral("31010000"));
    Label4 = NewLabel(pnlDateTimeSel, "Label4", "To:", QPoint(385, 1), QStringLiteral("49010000"));
    Label1 = NewLabel(pnlDateTimeSel, "Label1", "Patient:", QPoint(527, 1), QStringLiteral("67010000"));
    cboData_DateRange =
        NewDropDownList(pnlDateTimeSel, "cboData_DateRange", QRect(8, 25, 228, 28), QStringLiteral("01442949"));
    cboData_DateFrom = new DateEdit(pnlDateTimeSel);
    cboData_DateFrom->setObjectName(QStringLiteral("cboData_DateFrom"));
    cboData_DateFrom->setGeometry(244, 25, 134, 28);
    SetHelpKeyword(cboData_DateFrom, QStringLiteral("31441749"));
    cboData_DateTo = new DateEdit(pnlDateTimeSel);
    cboData_DateTo->setObjectName(QStringLiteral("cboData_DateTo"));
    cboData_DateTo->setGeometry(385, 25, 134, 28);
    SetHelpKeyword(cboData_DateTo, QStringLiteral("49441749"));
    cboData_DateFrom->setEnabled(false);
    cboData_DateTo->setEnabled(false);
    cboSelPatient2 =
        NewDropDownList(pnlDateTimeSel, "cboSelPatient2", QRect(527, 25, 212, 28), QStringLiteral("67442749"));
    cboSelPatient2->setProperty("Tag", 2);
    // The labels name their controls to assistive technology.
    Label8->setBuddy(cboData_DateRange);
    Label6->setBuddy(cboData_DateFrom);
    Label4->setBuddy(cboData_DateTo);

    PgDataList = new TabControl(Page5);
    PgDataList->setObjectName(QStringLiteral("PgDataList"));
    SetAlign(PgDataList, Align::Client);
    // Each pair holds the member that receives a sheet and that sheet's object name, in tab order.
    // The loop writes every new sheet into its member, which NewGrid below relies on for
    // tsDataList and tsLogBook.
    const std::pair<TabSheet **, const char *> tabs[] = {
        {&tsDataList, "tsDataList"},       {&tsLogBook, "tsLogBook"},   {&tsGlucoseTrend, "tsGlucoseTrend"},
        {&tsStandardDay, "tsStandardDay"}, {&tsPieChart, "tsPieChart"}, {&tsAverageDay, "tsAverageDay"},
        {&tsAverageWeek, "tsAverageWeek"}};
    for (int i = 0; i < kReportTabCount; ++i) {
        auto *sheet = new TabSheet;
        sheet->setObjectName(QLatin1String(tabs[i].second));
        *tabs[i].first = sheet;
        PgDataList->AddTab(sheet, QLatin1String(kReportTabCaptions[i]));
    }
    // The grids can only be made after the loop, once their sheets exist.
    GridDataList = NewGrid(tsDataList, "GridDataList");
    GridLogBook = NewGrid(tsLogBook, "GridLogBook");
    NameReportGrids();

    // Only TabClicked is connected here, so code that changes the tab itself must call PataChange,
    // as OpenReportTab does.
    connect(PgDataList, &TabControl::TabClicked, this, &TFrmMain::PataChange);
    connect(cboData_DateRange, &QComboBox::activated, this, &TFrmMain::cboData_DateRangeChange);
    connect(cboData_DateFrom, &DateEdit::Exited, this, &TFrmMain::cboData_DateFromExit);
    connect(cboData_DateTo, &DateEdit::Exited, this, &TFrmMain::cboData_DateToExit);
    // The data-list grid must exist before BuildDataListGrid installs its delegate.
    BuildDataListGrid();
    BuildReportViews();
}

// This is re-run on every refresh, so the grids' accessible names follow GetLangStr's current
// translation.
void TFrmMain::NameReportGrids()
{
    GridDataList->setAccessibleName(GetLangStr(TabCaption(ReportTab::DataList)));
    GridLogBook->setAccessibleName(GetLangStr(TabCaption(ReportTab::LogBook)));
}

void TFrmMain::OpenReportTab(int index)
{
    // If the current page may not be left, nothing switches, but the toolbar is still updated.
    if (CanLeavePage(MainPage->currentIndex())) {
        MainPage->setCurrentIndex(kReportPage);
        PgDataList->setCurrentIndex(index);
        PataChange();
    }
    UpdateToolbarState();
}

void TFrmMain::MBtnReportClick()
{
    btnReportClick();
}

void TFrmMain::btnRefreshClick()
{
    if (!CheckDateRange())
        return;
    // While a download or clear is running, the refresh only beeps and shows the job message.
    if (Downloading || Clearing) {
        QApplication::beep();
        ShowQuickMessage(JobMessage(), false);
        return;
    }
    // A comment being typed would be lost with the list it is typed into.
    SaveOpenEditor(*GridDataList);
    RefreshReports();
}

void TFrmMain::SelectValueColumns()
{
    SelectUnitNames();
}

void TFrmMain::RefreshReports()
{
    // Before initialisation, a refresh does nothing and reportsPending_ stays as it was.
    if (!Initialised)
        return;
    reportsPending_ = false;
    SelectValueColumns();
    // This is empty when the current index is not a report tab; then no flag is cleared for it and
    // no caption is set.
    const std::optional<ReportTab> active = ReportTabAt(PgDataList->currentIndex());
    // For example, with Pie Chart shown, only Log Book, Glucose Trend, Standard Day, Average Day
    // and Average Week stay dirty afterwards. PataChange rebuilds each of them the first time it
    // is shown.
    ReportDirty.fill(true);
    NameReportGrids();
    if (active) {
        ReportDirty[size_t(TabIndex(*active))] = false;
        lblPanelHead->SetCaption(GetLangStr(TabCaption(*active)));
    }
    // The data list and the log book feed the print check and the printed statistics, so they
    // are rebuilt whatever tab is shown; the data list's tab, shown later, needs no second read of
    // the readings.
    ShowDataList();
    ReportDirty[size_t(TabIndex(ReportTab::DataList))] = false;
    ShowLogBook();
    if (active && IsChartTab(*active))
        RebuildReportView(*active);
}

void TFrmMain::PataChange()
{
    if (!CheckDateRange())
        return;
    if (const std::optional<ReportTab> tab = ReportTabAt(PgDataList->currentIndex())) {
        const QString text = GetLangStr(TabCaption(*tab));
        lblPanelHead->SetCaption(*tab == ReportTab::GlucoseTrend ? QStringLiteral("  ") + text : text);
        // The flag is taken by reference so that clearing it writes back into ReportDirty.
        bool &dirty = ReportDirty[size_t(TabIndex(*tab))];
        if (dirty) {
            RebuildReportView(*tab);
            dirty = false;
        }
    }
    UpdateToolbarState();
}

// The end date follows the new clock and caps at today. A start date after today is pulled back to
// today, so From never lies past To. For example, with the clock set back to the 3rd and From on
// the 5th, both become the 3rd.
void TFrmMain::WMSystemTimeChanged()
{
    const QDate today = ClockNow().date();
    cboData_DateTo->SetDate(today);
    cboData_DateTo->SetMaxDate(today);
    const QDate from = cboData_DateFrom->Date();
    if (from.isValid() && today < from)
        cboData_DateFrom->SetDate(today);
}

} // namespace vmk
