/*
 * Classifies a glucose value against the patient's targets and rounds values for display. The
 * value and each threshold are rounded to three decimals before they are compared, and
 * TargetColors turns the result into its colours.
 */
#include "data/target_result.h"

#include "data/report_query_context.h"

#include <cmath>

namespace vmk {

double RoundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The magnitude is rounded and the sign put back, so halves go away from zero: -6.25 at one
    // decimal gives floor(62.5 + 0.5) / 10 = 6.3, then -6.3.
    const double scaled = std::floor(std::fabs(value) * scale + 0.5) / scale;
    return value < 0 ? -scaled : scaled;
}

QString FormatRounded(double value, int decimals, QChar decimalSeparator)
{
    QString text = QString::number(RoundHalfUp(value, decimals), 'f', decimals);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

double TargetThreshold(int32_t target, float unitScale)
{
    return std::nearbyint(double(target) * double(unitScale) * 1000.0) / 1000.0;
}

TargetResult ResultOfValue(double value, const ReportQueryContext &context)
{
    const float scale = context.UnitScale();
    const double v = std::nearbyint(value * 1000.0) / 1000.0;
    // Hypo is tested before Below, so a value at or under Hypo is Hypo although it also lies under
    // Low. With High 180, Low 80, Hypo 70 and scale 1: 70 is Hypo, 75 Below, 80 and 180 Within,
    // and 180.0004 rounds to 180 and stays Within.
    if (v > TargetThreshold(context.targetHi, scale))
        return TargetResult::Above;
    if (v <= TargetThreshold(context.targetHypo, scale))
        return TargetResult::Hypo;
    if (v < TargetThreshold(context.targetLo, scale))
        return TargetResult::Below;
    return TargetResult::Within;
}

const ResultColors &TargetColors::Of(TargetResult result) const
{
    switch (result) {
    case TargetResult::Above:
        return above;
    case TargetResult::Below:
        return below;
    case TargetResult::Hypo:
        return hypo;
    case TargetResult::Within:
        break;
    }
    // Within, and any value outside the four enumerators, falls through to here.
    return within;
}

} // namespace vmk
