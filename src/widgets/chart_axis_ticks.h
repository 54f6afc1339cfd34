#pragma once

// Where the labels of a chart's axes stand: values on round numbers (1, 2 or 5 times a power of
// ten) and dates on whole days, as many as the chart has room for.

#include <QDateTime>

#include <vector>

namespace vmk {

// The smallest round step that puts at most maxTicks steps into span.
double RoundTickStep(double span, int maxTicks);
// Midnights within [from, to], whole days or whole months apart, at most maxLabels of them.
std::vector<QDateTime> WholeDayTicks(const QDateTime &from, const QDateTime &to, int maxLabels);

} // namespace vmk
