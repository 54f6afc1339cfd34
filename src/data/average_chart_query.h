#pragma once

// The average-day chart (before- and after-meal averages of breakfast, lunch and dinner, and the
// night average) and the average-week chart (before- and after-meal averages of each weekday,
// night left out), built as chart descriptions from one grouped statement each. Averages are of
// counted readings in the display unit, rounded for display; a missing group is a bar of 0
// without a mark.

#include "data/chart_description.h"

#include <array>
#include <optional>

namespace vmk {

class SqliteDb;
struct ReportQueryContext;

// Average of each slot 1..7 (index slot - 1); none for a slot without readings.
std::array<std::optional<double>, 7> QuerySlotAverages(SqliteDb &db, const ReportQueryContext &context);
// [weekday 0 Sunday .. 6 Saturday][0 before meal, 1 after meal]
std::array<std::array<std::optional<double>, 2>, 7> QueryWeekAverages(SqliteDb &db, const ReportQueryContext &context);

ChartDescription BuildAverageDay(SqliteDb &db, const ReportQueryContext &context);
// chartWidth decides whether the weekday labels are turned.
ChartDescription BuildAverageWeek(SqliteDb &db, const ReportQueryContext &context, int chartWidth);

// Rounded for display: whole mg/dL or tenths of mmol/L, halves up.
double RoundToUnit(double value, const ReportQueryContext &context);

} // namespace vmk
