/*
 * Builds the two average bar charts from Result_Log. Each chart runs one grouped AVG statement
 * over the patient's counted readings (fValueStatus 1). The ReportQueryContext supplies the value
 * column and the date condition. The averages per group become two bar series, before meal and
 * after meal, each bar holding the rounded average and a formatted mark. The value axis is sized
 * from the unrounded averages and the target high. A group without readings becomes a 0 bar whose
 * mark is cleared.
 */
#include "data/average_chart_query.h"

#include "core/globals.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "data/report_query_context.h"
#include "data/sqlite_db.h"

#include <algorithm>

namespace vmk {
namespace {

const QColor kBeforeMealColor = ColorFromBgr(0x800080);
const QColor kAfterMealColor = ColorFromBgr(0x808000);

ChartSeries BarSeries(const char *name, const char *title, double barWidth)
{
    return ChartSeries{
        .name = QLatin1String(name), .title = GetLangStr(title), .kind = SeriesKind::Bar, .barWidth = barWidth};
}

void AddBar(ChartSeries &series, double x, double value, const QString &label, const QColor &color,
            const ReportQueryContext &context)
{
    // The mark uses the context's decimals and the user's decimal separator; SeriesGetMarkText
    // then drops it when the value is not above 0, which is how missing groups end up without a
    // mark.
    QString mark = FormatRounded(value, context.Decimals(), FormatSettings.DecimalSeparator);
    SeriesGetMarkText(mark);
    series.Append({x, value}, {.label = label, .color = color, .mark = mark});
}

double Shown(const std::optional<double> &average, const ReportQueryContext &context)
{
    return average ? RoundToUnit(*average, context) : 0.0;
}

// Axes common to both charts; the value axis reaches 100 (or 10) above the larger of High and
// the largest average as computed, before rounding.
void SetAxes(ChartDescription &chart, const ReportQueryContext &context, double largest, const char *bottomTitle)
{
    // Example in mg/dL with a High of 180, a largest average of 212.4 and a headroom of 100: the
    // axis runs from 0 to 312.4.
    const double top = std::max(context.ToDisplayUnit(context.targetHi), largest) + context.AxisHeadroom();
    // Gridlines fall every 5 mmol/L or every 50 mg/dL.
    chart.left =
        ChartAxis{.title = GetLangStr("Average Value") + QLatin1Char('(') + context.UnitText() + QLatin1Char(')'),
                  .min = 0,
                  .max = top,
                  .step = context.mmol ? 5.0 : 50.0};
    chart.bottom.title = GetLangStr(bottomTitle);
    // On the category axis, x values 0.5, 1.5 and so on fall in the middle of units 0, 1 and so
    // on, one label per unit.
    chart.bottom.kind = AxisKind::Category;
    chart.bottom.min = 0;
    chart.bottom.step = 1;
}

void Bind(SqlStatement &query, const ReportQueryContext &context)
{
    query.BindAll(context.BaseParams());
}

} // namespace

double RoundToUnit(double value, const ReportQueryContext &context)
{
    return RoundHalfUp(value, context.Decimals());
}

std::array<std::optional<double>, 7> QuerySlotAverages(SqliteDb &db, const ReportQueryContext &context)
{
    // %1 is the context's value column and %2 its date condition, appended after the patient test;
    // fSlotType BETWEEN 1 AND 7 keeps every row inside the seven-entry array below.
    const QString sql = QStringLiteral("SELECT fSlotType, AVG(%1) FROM Result_Log WHERE fPatientID = :PatientID%2 "
                                       "AND fValueStatus = 1 AND fSlotType BETWEEN 1 AND 7 GROUP BY fSlotType")
                            .arg(QLatin1String(context.ValueField()), context.DateCondition());
    SqlStatement query(db, sql);
    Bind(query, context);
    std::array<std::optional<double>, 7> averages{};
    while (query.Step()) {
        const QVariant average = query.ColumnValue(1);
        if (!average.isNull())
            averages[size_t(query.ColumnValue(0).toInt() - 1)] = average.toDouble();
    }
    return averages;
}

std::array<std::array<std::optional<double>, 2>, 7> QueryWeekAverages(SqliteDb &db, const ReportQueryContext &context)
{
    // A CASE without ELSE yields NULL for the other slots, and AVG skips NULLs. Each weekday row
    // therefore gives separate before-meal (slots 1, 3, 5) and after-meal (2, 4, 6) averages, and
    // slot 7 falls in neither.
    const QString sql = QStringLiteral("SELECT fWeek, AVG(CASE WHEN fSlotType IN (1, 3, 5) THEN %1 END), "
                                       "AVG(CASE WHEN fSlotType IN (2, 4, 6) THEN %1 END) FROM Result_Log "
                                       "WHERE fPatientID = :PatientID%2 AND fValueStatus = 1 "
                                       "AND fWeek BETWEEN 1 AND 7 GROUP BY fWeek")
                            .arg(QLatin1String(context.ValueField()), context.DateCondition());
    SqlStatement query(db, sql);
    Bind(query, context);
    std::array<std::array<std::optional<double>, 2>, 7> averages{};
    while (query.Step()) {
        // fWeek 1 is stored at index 0 (Sunday), through fWeek 7 at index 6.
        const size_t day = size_t(query.ColumnValue(0).toInt() - 1);
        for (int meal = 0; meal < 2; ++meal) {
            const QVariant average = query.ColumnValue(meal + 1);
            if (!average.isNull())
                averages[day][size_t(meal)] = average.toDouble();
        }
    }
    return averages;
}

ChartDescription BuildAverageDay(SqliteDb &db, const ReportQueryContext &context)
{
    const auto averages = QuerySlotAverages(db, context);
    ChartDescription chart{.name = QStringLiteral("MCAverageDay"), .kind = ChartKind::Bar};
    chart.series = {BarSeries("BarSeries1", "Before Meal", 0.6), BarSeries("BarSeries2", "After Meal", 0.6)};
    chart.series[0].color = kBeforeMealColor;
    chart.series[1].color = kAfterMealColor;
    const char *meals[3] = {"Breakfast", "Lunch", "Dinner"};
    double largest = 0;
    for (int meal = 0; meal < 3; ++meal) {
        // Slots pair up as before and after meal: breakfast uses indexes 0 and 1, lunch 2 and 3,
        // dinner 4 and 5.
        const double before = Shown(averages[size_t(2 * meal)], context);
        const double after = Shown(averages[size_t(2 * meal + 1)], context);
        AddBar(chart.series[0], meal + 0.5, before, GetLangStr(meals[meal]), kBeforeMealColor, context);
        AddBar(chart.series[1], meal + 0.5, after, GetLangStr(meals[meal]), kAfterMealColor, context);
        largest =
            std::max({largest, averages[size_t(2 * meal)].value_or(0), averages[size_t(2 * meal + 1)].value_or(0)});
    }
    const double night = Shown(averages[6], context);
    // The night has no before-meal value; a white 0 point keeps the before-meal series at four
    // points, aligned with the after-meal series.
    chart.series[0].Append({3.5, 0}, {.color = QColor(Qt::white)});
    AddBar(chart.series[1], 3.5, night, GetLangStr("Night"), kAfterMealColor, context);
    largest = std::max(largest, averages[6].value_or(0));

    SetAxes(chart, context, largest, "Slot");
    // Four categories: the three meals and the night.
    chart.bottom.max = 4;
    chart.bottom.categories = {GetLangStr("Breakfast"), GetLangStr("Lunch"), GetLangStr("Dinner"), GetLangStr("Night")};
    return chart;
}

ChartDescription BuildAverageWeek(SqliteDb &db, const ReportQueryContext &context, int chartWidth)
{
    const auto averages = QueryWeekAverages(db, context);
    ChartDescription chart{.name = QStringLiteral("MCAverageWeek"), .kind = ChartKind::Bar};
    chart.series = {BarSeries("Series19", "Before Meal", 0.85), BarSeries("Series20", "After Meal", 0.85)};
    chart.series[0].color = kBeforeMealColor;
    chart.series[1].color = kAfterMealColor;
    const char *days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    double largest = 0;
    QStringList labels;
    for (int day = 0; day < 7; ++day) {
        labels << GetLangStr(days[day]);
        for (int meal = 0; meal < 2; ++meal) {
            const double value = Shown(averages[size_t(day)][size_t(meal)], context);
            AddBar(chart.series[size_t(meal)], day + 0.5, value, labels.last(),
                   meal == 0 ? kBeforeMealColor : kAfterMealColor, context);
            largest = std::max(largest, averages[size_t(day)][size_t(meal)].value_or(0));
        }
    }
    SetAxes(chart, context, largest, "Week (night not included)");
    chart.bottom.max = 7;
    chart.bottom.categories = labels;
    // Below a width of 800 the seven weekday labels are turned by 45 degrees.
    chart.bottom.labelAngle = chartWidth < 800 ? 45 : 0;
    return chart;
}

} // namespace vmk
