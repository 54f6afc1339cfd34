/*
 * Counts a patient's valid readings by time slot and target band in one grouped query, then turns
 * the counts into eight pie series. QueryPieCounts fills PieCounts from the query rows.
 * BuildPieChart sums each pie, sizes the pies from the chart height, and gives each non-empty pie
 * four labelled slices.
 */
#include "data/pie_chart_query.h"

#include "core/globals.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "data/glucose.h"
#include "data/report_query_context.h"
#include "data/sqlite_db.h"

namespace vmk {
namespace {

// Pie 0 counts every slot, pie 1 to 7 one slot each.
const char *PieTitle(int pie)
{
    // pie runs from 0 to 7: pie 3 reads kSlotNames[2].
    return pie == 0 ? "Overall Totals" : kSlotNames[size_t(pie - 1)];
}
constexpr const char *kSliceLabels[4] = {"Above Target", "Below Target", "Within Target", "Hypo"};
constexpr TargetResult kSliceResults[4] = {TargetResult::Above, TargetResult::Below, TargetResult::Within,
                                           TargetResult::Hypo};

} // namespace

PieCounts QueryPieCounts(SqliteDb &db, const ReportQueryContext &context)
{
    // Bands: above TargetHi; below TargetLo but above TargetHypo; TargetLo to TargetHi inclusive;
    // at or below TargetHypo. Only rows with fValueStatus 1 count, and DateCondition adds the date
    // range through %1.
    const QString sql =
        QStringLiteral("SELECT fSlotType, "
                       "COUNT(CASE WHEN fValue1 > :TargetHi THEN fValue1 END), "
                       "COUNT(CASE WHEN fValue1 < :TargetLo AND fValue1 > :TargetHypo THEN fValue1 END), "
                       "COUNT(CASE WHEN fValue1 <= :TargetHi AND fValue1 >= :TargetLo THEN fValue1 END), "
                       "COUNT(CASE WHEN fValue1 <= :TargetHypo THEN fValue1 END) "
                       "FROM Result_Log WHERE fPatientID = :PatientID%1 AND fValueStatus = 1 GROUP BY fSlotType")
            .arg(context.DateCondition());
    SqlStatement query(db, sql);
    QVariantMap params = context.BaseParams();
    params.insert(QStringLiteral(":TargetHi"), context.targetHi);
    params.insert(QStringLiteral(":TargetLo"), context.targetLo);
    params.insert(QStringLiteral(":TargetHypo"), context.targetHypo);
    query.BindAll(params);

    PieCounts counts{};
    // Each row is one slot type. Its counts always add to column 0, the overall pie, and also to
    // the slot's own column only for slots 1 to 7. A row of any other slot type counts toward the
    // overall pie alone.
    while (query.Step()) {
        const int slot = query.ColumnValue(0).toInt();
        for (int type = 0; type < 4; ++type) {
            const int count = query.ColumnValue(type + 1).toInt();
            counts[size_t(type)][0] += count;
            if (slot >= 1 && slot <= 7)
                counts[size_t(type)][size_t(slot)] += count;
        }
    }
    return counts;
}

ChartDescription BuildPieChart(SqliteDb &db, const ReportQueryContext &context, int chartHeight)
{
    const PieCounts counts = QueryPieCounts(db, context);
    ChartDescription chart{.name = QStringLiteral("MCPieChart"), .kind = ChartKind::Pie};
    // Integer division: a height of 500 gives radius 41 and a height of 600 gives 60. Marks use
    // font size 5 up to radius 50.
    chart.pieRadius = chartHeight < 501 ? chartHeight / 12 : chartHeight / 10;
    chart.markFontSize = chart.pieRadius <= 50 ? 5 : 6;
    for (int pie = 0; pie < 8; ++pie) {
        int sum = 0;
        for (int type = 0; type < 4; ++type)
            sum += counts[size_t(type)][size_t(pie)];
        // Series names run from Series9 to Series16, and only the overall pie enters the legend.
        ChartSeries series{.name = QStringLiteral("Series%1").arg(9 + pie),
                           .title = GetLangStr(PieTitle(pie)) + QStringLiteral(" (%1)").arg(sum),
                           .kind = SeriesKind::Pie,
                           .inLegend = pie == 0};
        // Empty pies get no slices, which also keeps the percentage below from dividing by zero.
        if (sum > 0) {
            for (int type = 0; type < 4; ++type) {
                const int count = counts[size_t(type)][size_t(pie)];
                // 3 of 12 readings gives a mark of 25 percent.
                QString mark = PieMarkText(count * 100.0 / sum, FormatSettings.DecimalSeparator);
                SeriesGetMarkText(mark);
                series.Append({double(type), double(count)},
                              {.label = GetLangStr(kSliceLabels[type]),
                               .color = TargetColors().Of(kSliceResults[type]).background,
                               .mark = mark});
            }
        }
        chart.series.push_back(series);
    }
    return chart;
}

} // namespace vmk
