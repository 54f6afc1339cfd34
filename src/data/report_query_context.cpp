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
    const TMeterSetting &meter = GlobalOption.MeterSetting;
    context.mmol = meter.UnitText.compare(meter.DefaultUnit, Qt::CaseInsensitive) != 0;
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
    return mmol ? 0.055555556f : 1.0f;
}

double ReportQueryContext::ToDisplayUnit(int32_t target) const
{
    return mmol ? target / 18.0 : double(target);
}

QString ReportQueryContext::DateCondition() const
{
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

} // namespace vmk
