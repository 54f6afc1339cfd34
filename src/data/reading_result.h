#pragma once

// A reading against the patient's targets, compared in the display unit: the value and each
// target times the unit scale are rounded to three decimals first, so that a mmol/L value and a
// mmol/L target whose mg/dL sources are equal compare equal.

namespace vmk {

enum class ReadingResult { Above, Within, Below, Hypo };

// value: the reading in the display unit; targets in mg/dL; scale: GlobalOption's UnitScale.
ReadingResult ClassifyReading(double value, double targetHi, double targetLo, double targetHypo, float scale);

} // namespace vmk
