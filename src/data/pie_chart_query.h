#pragma once

// The pie chart: eight pies, all counted readings of the range and each of the seven time slots,
// split into readings above, below, within the targets and at or below hypo. The counts compare
// the stored mg/dL values with the integer targets, so they do not depend on the display unit.

#include "data/chart_description.h"

#include <array>

namespace vmk {

class SqliteDb;
struct ReportQueryContext;

// [type 0..3: above, below, within, hypo][pie 0..7: overall, slots 1..7]
using PieCounts = std::array<std::array<int, 8>, 4>;

PieCounts QueryPieCounts(SqliteDb &db, const ReportQueryContext &context);
// Series "Series9" (overall) to "Series16" (slot 7); each pie's title carries its count in
// brackets; a pie without readings has no slices.
ChartDescription BuildPieChart(SqliteDb &db, const ReportQueryContext &context, int chartHeight);

} // namespace vmk
