#pragma once

// The display unit decided in one place: by the untranslated unit value ("mg/dL", "mmol/L", as
// stored in System_Info and carried as item data by the unit list), never by a translated text.

#include <QString>

namespace vmk {

// True when unitValue is the unit in which readings are stored (GlobalOption's DefaultUnit,
// "mg/dL" when that is not set).
bool IsStoredUnit(const QString &unitValue);
// 1 for the stored unit, otherwise 1/18 as the single-precision value 0.055555556.
float UnitScaleOf(const QString &unitValue);
// The display unit now in force is the stored unit.
bool DisplayIsStoredUnit();

// The reading column, format argument and hypo target column for the display unit now in force
// (ValueField, ValueFormat, HypoField).
void SelectUnitNames();

} // namespace vmk
