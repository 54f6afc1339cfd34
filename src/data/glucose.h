#pragma once

// The rules of a glucose value, kept together so that every view, the transfer and the patient
// page agree: in which unit values are shown, how mg/dL becomes mmol/L, where a value lies
// against the patient's targets and in which colour that is shown, and the seven meal-time slots.
// Values are always stored in mg/dL; the display unit only chooses columns and a factor.

#include "data/schema.h"
#include "data/time_slots.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace vmk {

// ---- Unit ----------------------------------------------------------------------------------

// mmol/L = mg/dL / 18.
inline constexpr double kMgPerMmol = 18.0;
// UnitScale of the mmol/L display: 1/18 held in single precision, as fUnitScale keeps it.
inline constexpr float kMmolUnitScale = 0.055555556f;

// The display unit is mg/dL exactly when its text equals, letter for letter, the text of the
// unit in which values are stored (DefaultUnit). Any other text, an empty one included, shows
// mmol/L.
bool IsStoredUnit(const QString &unitText, const QString &defaultUnit);
// The same against GlobalOption's DefaultUnit.
bool IsStoredUnit(const QString &unitText);
// The display unit now in force (GlobalOption's UnitText) is the stored unit, mg/dL.
bool DisplayIsStoredUnit();
// 1 for the stored unit, otherwise kMmolUnitScale.
float UnitScaleOf(const QString &unitText);

// A stored mg/dL value in mmol/L, not rounded.
double MmolFromMg(double mgPerDl);

// The reading column, format argument and hypo target column for the display unit now in force
// (ValueField, ValueFormat, HypoField).
void SelectUnitNames();

// ---- Result against the targets -------------------------------------------------------------

enum class TargetResult { Above, Below, Within, Hypo };

// The patient's targets, in mg/dL.
struct GlucoseTargets {
    int32_t high = 0;
    int32_t low = 0;
    int32_t hypo = 0;
};

// Rounded to three decimals, halves to even: a mmol/L value and a mmol/L target compare equal
// when their mg/dL sources are equal (7.222 both for 130 mg/dL).
double RoundToThousandths(double value);
// A target in the display unit as the comparison sees it: round(target * unitScale * 1000) / 1000.
double TargetThreshold(int32_t target, float unitScale);
// value (display unit) against the targets: above when higher than High; else hypo at or below
// Hypo; else below when lower than Low; else within.
TargetResult ClassifyGlucose(double value, const GlucoseTargets &targets, float unitScale);
// fValueHiLow of Result_Log: 1 above, 2 below, 3 within, 4 hypo.
int StoredResultCode(TargetResult result);

// The colours of one result. The patient page's target edits show them and serve as the legend,
// so the owner of those edits may hand in their current colours.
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

// ---- Meal-time slots ------------------------------------------------------------------------

// Slot 1 to 7 by index 0 to 6: the names the program shows (translated when shown), which are
// also the log book's field names.
inline constexpr std::array<const char *, kSlotCount> kSlotNames = {
    "Before Breakfast", "After Breakfast", "Before Lunch", "After Lunch", "Before Dinner", "After Dinner", "Night"};
// The Patient_Info columns of the slots' start hours, by the same index.
inline constexpr std::array<const char *, kSlotCount> kSlotStartColumns = {
    col::fBf_breakfast, col::fAf_breakfast, col::fBf_lunch, col::fAf_lunch,
    col::fBf_dinner,    col::fAf_dinner,    col::fNight};

} // namespace vmk
