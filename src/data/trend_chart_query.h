#pragma once

// The glucose trend (readings against date and time: before-meal readings at their time,
// after-meal and night readings at midnight of their date) and the standard day (every reading
// against its time of day), each with the target band and the hypo line, built as chart
// descriptions from one statement each. Only counted readings (status 1) are plotted, at their
// shown value (whole mg/dL, or mmol/L with one decimal).

#include "data/chart_description.h"

#include <QDateTime>

namespace vmk {

class SqliteDb;
struct ReportQueryContext;

// x of the trend: milliseconds since the epoch of the local date-time.
// now: the moment the empty chart ends at; chartHeight decides the pointer size.
ChartDescription BuildGlucoseTrend(SqliteDb &db, const ReportQueryContext &context, const QDateTime &now,
                                   int chartHeight);
// x of the standard day: the time of day as a fraction of a day.
ChartDescription BuildStandardDay(SqliteDb &db, const ReportQueryContext &context, int chartHeight);

// 3 for a chart less than 501 pixels high, else 4.
int PointerSizeForHeight(int chartHeight);

} // namespace vmk
