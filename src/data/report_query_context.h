#pragma once

// What every report statement needs to know: whose readings, which dates, in which unit, and the
// patient's targets. The main window fills it from the report page's range, the display unit
// and CurrentOperator; tests fill it by hand.

#include "data/glucose.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <cstdint>

namespace vmk {

struct ReportQueryContext {
    int32_t patientId = 0;
    QDate from;
    QDate to;
    int presetIndex = 0;     // 0: all readings, no date condition
    bool mmol = false;       // display unit mmol/L (values from fValue2, one decimal)
    int32_t targetHi = 130;  // mg/dL
    int32_t targetLo = 110;  // mg/dL
    int32_t targetHypo = 90; // mg/dL

    // From the report range and the globals: the current patient and targets, the display unit.
    static ReportQueryContext FromGlobals(const QDate &from, const QDate &to, int presetIndex);

    // "fValue1" or "fValue2": a fixed name, never taken from outside.
    const char *ValueField() const;
    // Decimals of a shown value: 0 in mg/dL, 1 in mmol/L.
    int Decimals() const { return mmol ? 1 : 0; }
    // 1, or 1/18 held in single precision as the settings hold it.
    float UnitScale() const;
    // A target in the display unit, not rounded.
    double ToDisplayUnit(int32_t target) const;
    // "mg/dL" or "mmol/L".
    QString UnitText() const { return mmol ? QStringLiteral("mmol/L") : QStringLiteral("mg/dL"); }
    // What the axes add above the top value: 100 mg/dL or 10 mmol/L.
    double AxisHeadroom() const { return mmol ? 10.0 : 100.0; }

    // " AND fDate >= :FromDate AND fDate <= :ToDate", empty for preset 0.
    QString DateCondition() const;
    // :PatientID and, with a date condition, :FromDate and :ToDate.
    QVariantMap BaseParams() const;
};

// Where value (in the context's display unit) lies against the context's targets.
TargetResult ResultOfValue(double value, const ReportQueryContext &context);

} // namespace vmk
