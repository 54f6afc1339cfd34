#pragma once

// The page header and the page footer shared by the four reports. Item names carry the number of
// their report (1 data list, 2 log book, 3 charts, 4 pie chart): "qlbl_title1", "qlbl_patient2",
// "ql_patient3", "QL_High1", "QL_PageNum4" and so on.

#include "data/glucose.h"
#include "reports/report_data.h"
#include "reports/report_document.h"

namespace vmk {

struct ColumnSpan {
    double left;
    double width;
};
// Columns of the data list: date, time, slot, value, type, status, comments.
inline constexpr ColumnSpan kDataListColumns[7] = {{0, 22},  {22, 18},  {40, 28}, {68, 16},
                                                   {84, 26}, {110, 22}, {132, 58}};
// Columns of the log book: date, the seven slots.
inline constexpr ColumnSpan kLogBookColumns[8] = {{0, 22},  {22, 24},  {46, 24},  {70, 24},
                                                  {94, 24}, {118, 24}, {142, 24}, {166, 24}};
inline constexpr double kBodyWidthMm = 190.0;

int ReportNumber(ReportKind kind);

// reportName is the untranslated name passed to the print ("Glucose Trend", ...); the chart
// reports print its translation as their second title.
ReportBand BuildPageHeader(ReportKind kind, const QString &reportName, const ReportHeader &header);
// The logo at the left, the text of "Page" + " n/count" at the right.
ReportBand BuildPageFooter(ReportKind kind, const QImage &logo, int page, int count);

// Places the value labels of the header block beside their captions: the left values after the
// widest left caption, the right values after their own caption, and the patient and provider
// values as wide as their captions ask (extra is the report's allowance in millimetres).
void ArrangeHeader(QList<ReportItem> &items, int number, double extra);

// Looks items up by name without regard to case.
ReportItem *FindItem(QList<ReportItem> &items, const QString &name);
// The largest width of the named texts, or 0 when one of them is missing.
double MaxLabelWidth(QList<ReportItem> &items, const QStringList &names);

} // namespace vmk
