/*
 * Gathers one report's inputs into a single value and turns them into what report SQL needs: the
 * value column, the unit scale, the date condition and its parameters. FromGlobals copies the
 * patient, the targets and the unit at call time, so later changes to the globals do not reach a
 * context already built.
 */
#include "data/report_query_context.h"

#include "core/globals.h"
#include "data/sqlite_db.h"

namespace vmk {

ReportQueryContext ReportQueryContext::FromGlobals(const QDate &from, const QDate &to, int presetIndex)
{
    ReportQueryContext context;
    context.patientId = CurrentOperator.PatientID;
    context.from = from;
    context.to = to;
    context.presetIndex = presetIndex;
    // Every unit-dependent method of the context follows this one flag.
    context.mmol = !DisplayIsStoredUnit();
    context.targetHi = CurrentOperator.TargetHi;
    context.targetLo = CurrentOperator.TargetLo;
    context.targetHypo = CurrentOperator.TargetHypo;
    return context;
}

const char *ReportQueryContext::ValueField() const
{
    return mmol ? "fValue2" : "fValue1";
}

float ReportQueryContext::UnitScale() const
{
    return mmol ? kMmolUnitScale : 1.0f;
}

double ReportQueryContext::ToDisplayUnit(int32_t target) const
{
    return mmol ? MmolFromMg(target) : double(target);
}

QString ReportQueryContext::DateCondition() const
{
    // DateCondition and BaseParams both test presetIndex against 0, so the date placeholders and
    // their values always come or go together; binding a named value whose placeholder the text
    // lacks is refused.
    if (presetIndex == 0)
        return {};
    return QStringLiteral(" AND fDate >= :FromDate AND fDate <= :ToDate");
}

QVariantMap ReportQueryContext::BaseParams() const
{
    QVariantMap params{{QStringLiteral(":PatientID"), patientId}};
    if (presetIndex != 0) {
        params.insert(QStringLiteral(":FromDate"), from.toString(QLatin1String(kSqlDateFormat)));
        params.insert(QStringLiteral(":ToDate"), to.toString(QLatin1String(kSqlDateFormat)));
    }
    return params;
}

TargetResult ResultOfValue(double value, const ReportQueryContext &context)
{
    return ClassifyGlucose(value, {context.targetHi, context.targetLo, context.targetHypo}, context.UnitScale());
}

} // namespace vmk
