#pragma once

// The reports of the report page, one tab each, in the order the tabs are shown. A tab's value is
// its index in the page's tab control, so that the views, their refresh and the print dispatch
// all name a report the same way.

#include <optional>

namespace vmk {

enum class ReportTab : int {
    DataList = 0,
    LogBook = 1,
    GlucoseTrend = 2,
    StandardDay = 3,
    PieChart = 4,
    AverageDay = 5,
    AverageWeek = 6,
};

inline constexpr int kReportTabCount = 7;

// The five chart tabs follow the two lists: the chart views and their statistics panels are kept
// in this order.
inline constexpr ReportTab kFirstChartTab = ReportTab::GlucoseTrend;
inline constexpr int kChartTabCount = kReportTabCount - static_cast<int>(kFirstChartTab);

constexpr int TabIndex(ReportTab tab)
{
    return static_cast<int>(tab);
}

constexpr bool IsChartTab(ReportTab tab)
{
    return tab >= kFirstChartTab && TabIndex(tab) < kReportTabCount;
}

// The position of a chart tab among the chart tabs (0 to 4).
constexpr int ChartIndex(ReportTab tab)
{
    return TabIndex(tab) - TabIndex(kFirstChartTab);
}

// The report at a tab control's index; nothing for an index that names no tab (-1 while the
// control has no current tab).
constexpr std::optional<ReportTab> ReportTabAt(int index)
{
    if (index < 0 || index >= kReportTabCount)
        return std::nullopt;
    return static_cast<ReportTab>(index);
}

} // namespace vmk
