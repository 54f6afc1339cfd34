#pragma once

// The transfer of the checked downloaded records from the temporary tables into the readings
// of the patient named in each meter row, with every derived field.

#include <QString>

namespace vmk {

class TFrmMain;

void TransferTempToResultLog(TFrmMain &window);

// fValueHiLow of a reading (mg/dL) against the targets: 1 above, 2 below, 3 within, 4 hypo.
int ResultAgainstTargets(int value, int targetHi, int targetLo, int targetHypo);
// fValueOverRange: 1 above rangeHi, 2 below rangeLow, 0 within (not written).
int OverRangeCode(int value, int rangeHi, int rangeLow);
// fValueType and fValueStatus from the meter's type code and the upper-case model name.
struct ValueTypeStatus {
    int type;
    int status;
};
ValueTypeStatus TypeAndStatusOf(int code, const QString &upperModel);

} // namespace vmk
