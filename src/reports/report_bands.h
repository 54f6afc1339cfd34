#pragma once

// The body bands of the four reports: one band per data-list reading or log-book day, the log
// book's statistics, the chart or pie picture, and the statistics box of the chart reports.

#include "reports/report_data.h"
#include "reports/report_document.h"

#include <QStringList>

namespace vmk {

class ReportTextMeasure;

// The columns of one reading; the comment wraps inside its column and sets the row's height.
ReportBand DataListBand(const DataListRow &row, ReportTextMeasure &measure);
// The height of that band, without making its items.
double DataListBandHeight(const DataListRow &row, ReportTextMeasure &measure);
ReportBand LogBookBand(const LogBookRow &row);
// The 24 values "qlf_sum" + row (1 to 3) + column (1 to 8) under their headings.
ReportBand LogBookSummaryBand(const LogBookStatsTable &stats, bool wholeNumbers);
// The chart drawn once, when the report is laid out, and kept as a picture of about 300 dpi. A failure of the
// drawing is logged as a print error, added to errors, and leaves the band empty.
ReportBand ChartBand(ReportKind kind, const ChartPicture &chart, QStringList &errors);
// "Statistics" with results, average and in-target of the total column, and the three targets;
// all six empty when no patient is current.
ReportBand ChartStatisticsBand(ReportKind kind, const ReportHeader &header, const LogBookStatsTable &stats,
                               bool wholeNumbers);

// printf-style number text with the program's decimal separator.
QString ReportNumberText(const char *format, double value);

} // namespace vmk
