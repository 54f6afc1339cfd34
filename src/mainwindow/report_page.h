#pragma once

// Controls of the report page (page 4): the date-range head and the seven report tabs.

#include "data/log_book_stats.h"
#include "mainwindow/report_tab.h"

#include <QString>

#include <array>
#include <vector>

class QComboBox;
class QTableView;

namespace vmk {

class DateEdit;
class Image;
class Label;
class LogBookGrid;
class Panel;
class ReportChartView;
class ReportStatsPanel;
class TabControl;
class TabSheet;

struct ReportPageControls {
    TabSheet *Page5 = nullptr;
    Panel *PanelHead = nullptr;
    Label *lblPanelHead = nullptr;
    Panel *pnlDateTimeSel = nullptr;
    Label *Label8 = nullptr;
    Label *Label6 = nullptr;
    Label *Label4 = nullptr;
    Label *Label1 = nullptr;
    QComboBox *cboData_DateRange = nullptr;
    DateEdit *cboData_DateFrom = nullptr;
    DateEdit *cboData_DateTo = nullptr;
    QComboBox *cboSelPatient2 = nullptr;
    TabControl *PgDataList = nullptr;
    TabSheet *tsDataList = nullptr;
    TabSheet *tsLogBook = nullptr;
    TabSheet *tsGlucoseTrend = nullptr;
    TabSheet *tsStandardDay = nullptr;
    TabSheet *tsPieChart = nullptr;
    TabSheet *tsAverageDay = nullptr;
    TabSheet *tsAverageWeek = nullptr;
    QTableView *GridDataList = nullptr;
    QTableView *GridLogBook = nullptr;
    // The log book grid's driver (none without a data module) and its statistics, which the
    // footer, the panels beside the charts and the printed reports read.
    LogBookGrid *LogBookView = nullptr;
    TLogBookStats LogBookStats{};
    ReportChartView *MCTrend = nullptr;
    ReportChartView *MCStandardDay = nullptr;
    ReportChartView *MCPieChart = nullptr;
    ReportChartView *MCAverageDay = nullptr;
    ReportChartView *MCAverageWeek = nullptr;
    // The statistics beside each chart, in the order of the chart tabs.
    std::array<ReportStatsPanel *, kChartTabCount> ChartStats{};
    // Width of each data-list column in percent of the grid (its tag); 0 keeps the width.
    std::vector<int> GridDataListTags{12, 10, 16, 8, 14, 9, 24};
};

} // namespace vmk
