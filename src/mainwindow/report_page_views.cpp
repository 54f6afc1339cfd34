/*
 * Builds the report page's chart views and statistics panels and fills them from the database.
 * BuildReportViews creates the five views and panels that the Show methods, ChartOfTab and
 * ShowChartStatistics use. BindLogBookGrid ties the log book grid to QryLogBook and LogBookStats.
 * Every query takes the ReportContext built from the date edits and the preset index.
 * RebuildReportView picks the Show method for a tab.
 */
#include "core/clock.h"
#include "core/globals.h"
#include "data/average_chart_query.h"
#include "data/data_module.h"
#include "data/pie_chart_query.h"
#include "data/trend_chart_query.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/report_page_stats_panel.h"
#include "widgets/date_edit.h"
#include "widgets/form_controls.h"
#include "widgets/log_book_grid.h"
#include "widgets/report_chart_view.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace vmk {
void TFrmMain::BuildReportViews()
{
    // In the order of the chart tabs, as ChartStats keeps them.
    const std::pair<TabSheet *, ReportChartView **> charts[kChartTabCount] = {{tsGlucoseTrend, &MCTrend},
                                                                              {tsStandardDay, &MCStandardDay},
                                                                              {tsPieChart, &MCPieChart},
                                                                              {tsAverageDay, &MCAverageDay},
                                                                              {tsAverageWeek, &MCAverageWeek}};
    const char *names[kChartTabCount] = {"MCTrend", "MCStandardDay", "MCPieChart", "MCAverageDay", "MCAverageWeek"};
    for (size_t i = 0; i < size_t(kChartTabCount); ++i) {
        auto *layout = new QHBoxLayout(charts[i].first);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        *charts[i].second = new ReportChartView(QLatin1String(names[i]), charts[i].first);
        layout->addWidget(*charts[i].second, 1);
        ChartStats[i] = new ReportStatsPanel(QLatin1String(names[i]) + QStringLiteral("Stats"), charts[i].first);
        ChartStats[i]->setFixedWidth(190);
        layout->addWidget(ChartStats[i]);
    }
}

void TFrmMain::BindLogBookGrid()
{
    // Without DM no grid is made; ShowLogBook and CalcLogBookStats check LogBookView for null.
    if (!DM)
        return;
    LogBookView = new LogBookGrid(*GridLogBook, DM->QryLogBook, LogBookStats, this);
    // GridLogBookModel points into LogBookView's own model.
    GridLogBookModel = &LogBookView->Model();
}

ReportQueryContext TFrmMain::ReportContext() const
{
    return ReportQueryContext::FromGlobals(cboData_DateFrom->Date(), cboData_DateTo->Date(),
                                           cboData_DateRange->currentIndex());
}

void TFrmMain::ShowLogBook()
{
    if (!DM || !LogBookView)
        return;
    // The panels are refreshed only when Show succeeds; the columns are resized either way.
    if (LogBookView->Show(DM->adoConn, ReportContext(), FormatSettings.DecimalSeparator))
        ShowChartStatistics();
    SizeGridColumns();
    LogBookView->FitColumns();
}

void TFrmMain::CalcLogBookStats(const TSlotSwitches &switches)
{
    if (!DM)
        return;
    // The qualified call names the free function, not this member; the result lands in
    // LogBookStats, which the grid and panels then show.
    vmk::CalcLogBookStats(DM->adoConn, ReportContext(), switches, LogBookStats);
    if (LogBookView)
        LogBookView->StatsChanged();
    ShowChartStatistics();
}

void TFrmMain::ShowChartStatistics()
{
    const ReportQueryContext context = ReportContext();
    QStringList targets;
    // Targets are formatted in high, low, hypo order to match panel rows 3 to 5. Without DM each
    // is an empty string.
    for (int32_t target : {context.targetHi, context.targetLo, context.targetHypo}) {
        QString text;
        if (DM)
            DM->FormatGlucose(false, text, double(target));
        targets << text;
    }
    // A patient counts only when qryCheckData is open and has a record; otherwise the panels blank
    // their values.
    const bool hasPatient = DM && DM->qryCheckData.Active() && !DM->qryCheckData.IsEmpty();
    for (ReportStatsPanel *panel : ChartStats)
        if (panel)
            panel->Show(LogBookStats, context.mmol, targets, hasPatient, FormatSettings.DecimalSeparator);
}

void TFrmMain::ShowGlucoseTrend()
{
    // The trend builder takes the current time and the view's height; the average week builder
    // takes the width instead.
    if (DM)
        MCTrend->SetDescription(BuildGlucoseTrend(DM->adoConn, ReportContext(), ClockNow(), MCTrend->height()));
}

void TFrmMain::ShowStandardDay()
{
    if (DM)
        MCStandardDay->SetDescription(BuildStandardDay(DM->adoConn, ReportContext(), MCStandardDay->height()));
}

void TFrmMain::ShowPieChart()
{
    if (DM)
        MCPieChart->SetDescription(BuildPieChart(DM->adoConn, ReportContext(), MCPieChart->height()));
}

void TFrmMain::ShowAverageDay()
{
    if (DM)
        MCAverageDay->SetDescription(BuildAverageDay(DM->adoConn, ReportContext()));
}

void TFrmMain::ShowAverageWeek()
{
    if (DM)
        MCAverageWeek->SetDescription(BuildAverageWeek(DM->adoConn, ReportContext(), MCAverageWeek->width()));
}

void TFrmMain::RebuildReportView(ReportTab tab)
{
    // Every ReportTab value has a case, so each tab can be rebuilt by value.
    switch (tab) {
    case ReportTab::DataList:
        ShowDataList();
        break;
    case ReportTab::LogBook:
        ShowLogBook();
        break;
    case ReportTab::GlucoseTrend:
        ShowGlucoseTrend();
        break;
    case ReportTab::StandardDay:
        ShowStandardDay();
        break;
    case ReportTab::PieChart:
        ShowPieChart();
        break;
    case ReportTab::AverageDay:
        ShowAverageDay();
        break;
    case ReportTab::AverageWeek:
        ShowAverageWeek();
        break;
    }
}

} // namespace vmk
