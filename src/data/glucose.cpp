/*
 * Holds the glucose rules. The display unit is mg/dL only when GlobalOption's unit text equals its
 * default unit text, and that choice picks the value column, format and scale. Values and targets
 * are both rounded to thousandths before they are compared, so a mmol/L value and a target from
 * the same mg/dL number compare equal. SelectUnitNames writes the global field names that other
 * code reads, for the unit in force at the call.
 */
#include "data/glucose.h"

#include "core/globals.h"

#include <cmath>

namespace vmk {

bool IsStoredUnit(const QString &unitText, const QString &defaultUnit)
{
    return unitText == defaultUnit;
}

bool IsStoredUnit(const QString &unitText)
{
    return IsStoredUnit(unitText, GlobalOption.MeterSetting.DefaultUnit);
}

bool DisplayIsStoredUnit()
{
    return IsStoredUnit(GlobalOption.MeterSetting.UnitText);
}

float UnitScaleOf(const QString &unitText)
{
    return IsStoredUnit(unitText) ? 1.0f : kMmolUnitScale;
}

double MmolFromMg(double mgPerDl)
{
    return mgPerDl / kMgPerMmol;
}

void SelectUnitNames()
{
    // The stored unit shows whole numbers from fValue1; mmol/L shows one decimal from fValue2 with
    // the second hypo column.
    if (DisplayIsStoredUnit()) {
        HypoField = QStringLiteral("fTarget_Hypo");
        ValueFormat = QStringLiteral("'0'");
        ValueField = QStringLiteral("fValue1");
    } else {
        HypoField = QStringLiteral("fTarget_Hypo2");
        ValueFormat = QStringLiteral("'0.0'");
        ValueField = QStringLiteral("fValue2");
    }
}

double RoundToThousandths(double value)
{
    // The default rounding mode of nearbyint sends halves to the even neighbour.
    return std::nearbyint(value * 1000.0) / 1000.0;
}

double TargetThreshold(int32_t target, float unitScale)
{
    // Example: target 130 with kMmolUnitScale gives about 7.2222223, which rounds to 7.222. A
    // reading of 130 mg/dL divided by 18 also rounds to 7.222, so they compare equal.
    return RoundToThousandths(double(target) * double(unitScale));
}

TargetResult ClassifyGlucose(double value, const GlucoseTargets &targets, float unitScale)
{
    const double v = RoundToThousandths(value);
    // The order of the tests decides overlaps: hypo is tested before low, so a value at or below
    // hypo is Hypo, not Below. With high 180, low 70 and hypo 60: 181 is Above, 180 Within, 65
    // Below and 60 Hypo.
    if (v > TargetThreshold(targets.high, unitScale))
        return TargetResult::Above;
    if (v <= TargetThreshold(targets.hypo, unitScale))
        return TargetResult::Hypo;
    if (v < TargetThreshold(targets.low, unitScale))
        return TargetResult::Below;
    return TargetResult::Within;
}

int StoredResultCode(TargetResult result)
{
    switch (result) {
    case TargetResult::Above:
        return 1;
    case TargetResult::Below:
        return 2;
    case TargetResult::Hypo:
        return 4;
    case TargetResult::Within:
        break;
    }
    // Within, and any value the switch does not list, gives 3.
    return 3;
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
    return within;
}

} // namespace vmk
