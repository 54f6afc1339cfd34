/*
 * Decides from GlobalOption whether a unit value is the stored unit. From that it derives the
 * scale factor and the reading column, number format and hypo-target column that SelectUnitNames
 * writes into globals.
 */
#include "data/display_unit.h"

#include "core/globals.h"

namespace vmk {

bool IsStoredUnit(const QString &unitValue)
{
    const QString stored = GlobalOption.MeterSetting.DefaultUnit.isEmpty() ? QStringLiteral("mg/dL")
                                                                           : GlobalOption.MeterSetting.DefaultUnit;
    return unitValue == stored;
}

float UnitScaleOf(const QString &unitValue)
{
    return IsStoredUnit(unitValue) ? 1.0f : 0.055555556f;
}

bool DisplayIsStoredUnit()
{
    return IsStoredUnit(GlobalOption.MeterSetting.UnitText);
}

void SelectUnitNames()
{
    if (DisplayIsStoredUnit()) {
        HypoField = QStringLiteral("fTarget_Hypo");
        // Readings in the stored unit are shown as whole numbers, while the converted unit gets
        // one decimal place.
        ValueFormat = QStringLiteral("'0'");
        ValueField = QStringLiteral("fValue1");
    } else {
        HypoField = QStringLiteral("fTarget_Hypo2");
        ValueFormat = QStringLiteral("'0.0'");
        ValueField = QStringLiteral("fValue2");
    }
}

} // namespace vmk
