#pragma once

// Where a glucose value lies against the patient's targets, and the roundings that the report
// views share.

#include <QColor>
#include <QString>
#include <cstdint>

namespace vmk {

struct ReportQueryContext;

enum class TargetResult { Above, Below, Within, Hypo };

// Halves away from zero at the given decimal, as the database's number format rounds shown
// values (120.5 -> 121, 6.25 -> 6.3). The statements round with the same arithmetic.
double RoundHalfUp(double value, int decimals);
// value written with the given decimals and decimal separator, rounded as above.
QString FormatRounded(double value, int decimals, QChar decimalSeparator = QLatin1Char('.'));
// round(target * unitScale * 1000) / 1000, halves to even.
double TargetThreshold(int32_t target, float unitScale);
// value (display unit, rounded to three decimals first) against the thresholds: above when
// higher than High; else hypo at or below Hypo; else below when lower than Low; else within.
TargetResult ResultOfValue(double value, const ReportQueryContext &context);

// The colours of one result: the patient page's target edits draw them, so the owner may hand
// in the edits' current colours.
struct ResultColors {
    QColor text;
    QColor background;
};
struct TargetColors {
    ResultColors above{Qt::white, QColor(0, 0, 255)};
    ResultColors below{Qt::white, QColor(255, 0, 0)};
    ResultColors within{Qt::black, QColor(255, 255, 0)};
    ResultColors hypo{Qt::white, QColor(0, 128, 0)};
    const ResultColors &Of(TargetResult result) const;
};

} // namespace vmk
