/*
 * Places chart axis ticks. RoundTickStep picks a step of 1, 2 or 5 times a power of ten.
 * WholeDayTicks tries day steps, then month steps, then whole years, and returns the first that
 * fits maxLabels.
 */
#include "widgets/chart_axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace vmk {

namespace {

std::vector<QDateTime> DayTicks(const QDate &first, const QDateTime &to, int days)
{
    std::vector<QDateTime> ticks;
    for (QDate day = first; QDateTime(day, QTime(0, 0)) <= to; day = day.addDays(days))
        ticks.push_back(QDateTime(day, QTime(0, 0)));
    return ticks;
}

// First days of months, on months that are a whole number of steps from January.
std::vector<QDateTime> MonthTicks(const QDateTime &from, const QDateTime &to, int months)
{
    QDate month(from.date().year(), 1, 1);
    while (QDateTime(month, QTime(0, 0)) < from)
        month = month.addMonths(months);
    std::vector<QDateTime> ticks;
    for (; QDateTime(month, QTime(0, 0)) <= to; month = month.addMonths(months))
        ticks.push_back(QDateTime(month, QTime(0, 0)));
    return ticks;
}

} // namespace

double RoundTickStep(double span, int maxTicks)
{
    if (!std::isfinite(span) || span <= 0 || maxTicks < 1)
        return 1;
    // For example, span 37 with maxTicks 5 gives 37/5 = 7.4 and power 1. Steps 1, 2 and 5 give too
    // many ticks, and the next pass returns 10, which gives 3.7 ticks.
    double power = std::pow(10.0, std::floor(std::log10(span / maxTicks)));
    for (;; power *= 10)
        for (const double factor : {1.0, 2.0, 5.0})
            if (span / (factor * power) <= maxTicks + 1e-9)
                return factor * power;
}

std::vector<QDateTime> WholeDayTicks(const QDateTime &from, const QDateTime &to, int maxLabels)
{
    if (!from.isValid() || !to.isValid() || to < from || maxLabels < 1)
        return {};
    QDate first = from.date();
    // The first tick is the earliest midnight not before from.
    if (QDateTime(first, QTime(0, 0)) < from)
        first = first.addDays(1);
    // Days are counted inclusively. From Mar 1 to Mar 10 is 10 days, so step 1 needs 10 labels
    // while step 2 needs 5.
    const qint64 days = first.daysTo(to.date()) + 1;
    for (const int step : {1, 2, 7, 14})
        if ((days + step - 1) / step <= maxLabels)
            return DayTicks(first, to, step);
    for (int months : {1, 2, 3, 6}) {
        std::vector<QDateTime> ticks = MonthTicks(from, to, months);
        if (int(ticks.size()) <= maxLabels)
            return ticks;
    }
    // Years: 1, 2, 5, 10, ... of them.
    const int years = int(std::ceil(double(days) / 365.0));
    // For example, 1500 days gives 5 years. RoundTickStep(5, 3) returns 2, so ticks fall every 24
    // months.
    return MonthTicks(from, to, 12 * int(RoundTickStep(years, maxLabels) + 0.5));
}

} // namespace vmk
