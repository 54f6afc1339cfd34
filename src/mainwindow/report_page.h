#pragma once

// Controls of the report page (page 4): the date-range head and the seven report tabs.

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QTableView;

namespace vmk {

class DatasetSnapshot;
class DateEdit;
class Image;
class Label;
class Panel;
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
    // Builders of the views of tabs 1 to 6 (log book and charts), each drawing into its tab sheet;
    // set by the code that owns the view. A tab without one keeps its sheet empty.
    std::array<std::function<void()>, 7> ReportViewBuilders{};
    // Prepares and previews the printed report of a tab: its report name and, for the data list,
    // the rows as they were when printing started (nullptr for the other tabs). Returns when the
    // preview has been closed. Without one, printing stops after its preparations.
    std::function<void(int tab, const QString &reportName, const DatasetSnapshot *rows)> RunReportHook{};
    // Width of each data-list column in percent of the grid (its tag); 0 keeps the width.
    std::vector<int> GridDataListTags{12, 10, 16, 8, 14, 9, 24};
};

} // namespace vmk
