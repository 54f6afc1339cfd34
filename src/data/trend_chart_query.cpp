/*
 * Builds two line-chart descriptions from the patient's readings in Result_Log for the period the
 * ReportQueryContext selects: a glucose trend over dates and a standard day over the time of day.
 * In each chart, series 0 is the target band and series 1 the hypo line, and the point series
 * follow. The point series are filled first. SetTargets then draws the band and the hypo line
 * across the x range those points produced. Before each main query, a counting query with the same
 * filters reserves the point lists, and the lists are squeezed once they are filled.
 */
#include "data/trend_chart_query.h"

#include "core/number_routines.h"
#include "core/translation.h"
#include "data/dataset_field.h"
#include "data/report_query_context.h"
#include "data/sqlite_db.h"

#include <algorithm>

namespace vmk {
namespace {

constexpr double kMsecsPerDay = 86400000.0;

ChartSeries BandSeries(const char *name)
{
    ChartSeries band{.name = QLatin1String(name),
                     .title = GetLangStr("Within Target"),
                     .kind = SeriesKind::Band,
                     .color = ColorFromBgr(0x15FFFF),
                     .opacity = 0.9};
    band.inLegend = true;
    return band;
}

ChartSeries HypoSeries(const char *name, const QColor &color)
{
    return ChartSeries{.name = QLatin1String(name),
                       .title = GetLangStr("Hypo"),
                       .kind = SeriesKind::Line,
                       .color = color,
                       .lineWidth = 3};
}

ChartSeries PointSeries(const char *name, const char *title, const QColor &color, PointerStyle pointer, int chartHeight)
{
    return ChartSeries{.name = QLatin1String(name),
                       .title = GetLangStr(title),
                       .kind = SeriesKind::Line,
                       .color = color,
                       .pointer = pointer,
                       .pointerSize = PointerSizeForHeight(chartHeight)};
}

// The band from xFrom to xTo and the hypo line, in the display unit.
void SetTargets(ChartDescription &chart, const ReportQueryContext &context, double xFrom, double xTo)
{
    // Each target is converted to the display unit, and the band's four corners are listed in
    // drawing order: top edge left to right, then bottom edge back.
    const TargetBand band{xFrom, xTo, context.ToDisplayUnit(context.targetLo), context.ToDisplayUnit(context.targetHi),
                          context.ToDisplayUnit(context.targetHypo)};
    chart.band = band;
    // Writes by index, so every chart must put its band at series 0 and its hypo line at series 1.
    chart.series[0].points = {{xFrom, band.high}, {xTo, band.high}, {xTo, band.low}, {xFrom, band.low}};
    chart.series[1].points = {{xFrom, band.hypo}, {xTo, band.hypo}};
}

// The value as the view shows it; a missing value stands at 0.
double ShownValue(const QVariant &value, const ReportQueryContext &context)
{
    return value.isNull() ? 0.0 : RoundHalfUp(value.toDouble(), context.Decimals());
}

SqlStatement &Bind(SqlStatement &query, const ReportQueryContext &context)
{
    // Every statement here gets its parameters only from BaseParams(), including :PatientID and
    // whatever DateCondition() adds to the text.
    query.BindAll(context.BaseParams());
    return query;
}

// The readings a chart's query gives, counted first so that each point list is sized once and
// no spare room or freed smaller copies stay behind it: condition selects the readings, columns
// counts them by kind ("COUNT(*)" for all).
std::vector<qsizetype> CountReadings(SqliteDb &db, const ReportQueryContext &context, const QString &columns,
                                     const QString &condition)
{
    // condition is appended directly after the date condition, so it must begin with " AND".
    SqlStatement query(db, QStringLiteral("SELECT %1 FROM Result_Log WHERE fPatientID = :PatientID%2%3")
                               .arg(columns, context.DateCondition(), condition));
    Bind(query, context);
    // One count per result column. When the query yields no row, all counts stay 0.
    std::vector<qsizetype> counts(size_t(query.ColumnCount()), 0);
    if (query.Step())
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = qsizetype(query.ColumnInteger(int(i)));
    return counts;
}

} // namespace

int PointerSizeForHeight(int chartHeight)
{
    // Heights up to 500 get size 3, and 501 and above get 4.
    return chartHeight < 501 ? 3 : 4;
}

ChartDescription BuildGlucoseTrend(SqliteDb &db, const ReportQueryContext &context, const QDateTime &now,
                                   int chartHeight)
{
    ChartDescription chart{.name = QStringLiteral("MCTrend"), .kind = ChartKind::Line};
    chart.legendCheckBoxes = true;
    chart.series = {BandSeries("Series4"), HypoSeries("Series5", ColorFromBgr(0x00BB00)),
                    PointSeries("Series1", "Before Meal", QColor(255, 0, 0), PointerStyle::Diamond, chartHeight),
                    PointSeries("Series2", "After Meal", ColorFromBgr(0x804000), PointerStyle::Rectangle, chartHeight),
                    PointSeries("Series3", "Night", ColorFromBgr(0xBC4380), PointerStyle::Circle, chartHeight)};

    const QString sql = QStringLiteral("SELECT fSlotType, fDateTime, fDate, %1 FROM Result_Log "
                                       "WHERE fPatientID = :PatientID%2 AND fValueStatus = 1 "
                                       "AND fSlotType BETWEEN 1 AND 7 ORDER BY fDateTime")
                            .arg(QLatin1String(context.ValueField()), context.DateCondition());
    // Column i counts the readings of series i + 2, so the order here must match the order of the
    // point series: slots 1, 3, 5, then 2, 4, 6, then 7.
    const std::vector<qsizetype> counts = CountReadings(
        db, context, QStringLiteral("SUM(fSlotType IN (1, 3, 5)), SUM(fSlotType IN (2, 4, 6)), SUM(fSlotType = 7)"),
        QStringLiteral(" AND fValueStatus = 1 AND fSlotType BETWEEN 1 AND 7"));
    for (size_t i = 0; i < counts.size(); ++i)
        chart.series[i + 2].points.reserve(counts[i]);
    SqlStatement query(db, sql);
    Bind(query, context);
    // earliest starts at now, so the axis starts at least seven days before now. latest starts at
    // an early fixed date, so the first reading raises it.
    double earliest = now.toMSecsSinceEpoch();
    double latest = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch();
    // top starts at the High target, so the band's top edge is always inside the vertical axis.
    double top = context.ToDisplayUnit(context.targetHi);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    while (query.Step()) {
        const int slot = query.ColumnValue(0).toInt();
        const bool beforeMeal = slot == 1 || slot == 3 || slot == 5;
        // Before-meal readings are placed at their full date-time. The other slots are placed at
        // the value of their date field, so all of a day's after-meal or night points share one x.
        const QDateTime at = beforeMeal
                                 ? FieldValueFromStorage(FieldType::DateTime, query.ColumnValue(1), zone).toDateTime()
                                 : FieldValueFromStorage(FieldType::Date, query.ColumnValue(2), zone).toDateTime();
        const double x = double(at.toMSecsSinceEpoch());
        const double y = ShownValue(query.ColumnValue(3), context);
        // Slots 1, 3 and 5 go to Series1, slot 7 to Series3, and slots 2, 4 and 6 to Series2.
        const int seriesIndex = beforeMeal ? 2 : slot == 7 ? 4 : 3;
        chart.series[size_t(seriesIndex)].points.push_back({x, y});
        earliest = std::min(earliest, x);
        latest = std::max(latest, x);
        top = std::max(top, y);
    }

    // The points stay as long as the chart is shown: no spare room beyond them.
    for (ChartSeries &s : chart.series)
        s.points.squeeze();

    // Seven days of margin are added on each side. With one reading at day d, the axis runs from d
    // - 7 to d + 7.
    earliest -= 7 * kMsecsPerDay;
    latest += 7 * kMsecsPerDay;
    // This only happens without readings: latest is then the early date plus seven days, and
    // earliest is now minus seven days. The axis then falls back to the fourteen days ending now.
    if (latest < earliest) {
        latest = double(now.toMSecsSinceEpoch());
        earliest = double(now.addDays(-14).toMSecsSinceEpoch());
    }
    chart.bottom = ChartAxis{.title = GetLangStr("Date (Format: YYYY-MM-DD)"),
                             .kind = AxisKind::DateTime,
                             .min = earliest,
                             .max = latest,
                             .format = QStringLiteral("yyyy-MM-dd")};
    chart.left =
        ChartAxis{.title = GetLangStr("Glucose Data") + QLatin1Char('(') + context.UnitText() + QLatin1Char(')'),
                  .min = 0,
                  .max = top + context.AxisHeadroom()};
    SetTargets(chart, context, earliest, latest);
    return chart;
}

ChartDescription BuildStandardDay(SqliteDb &db, const ReportQueryContext &context, int chartHeight)
{
    ChartDescription chart{.name = QStringLiteral("MCStandardDay"), .kind = ChartKind::Line};
    chart.series = {BandSeries("Series7"), HypoSeries("Series8", QColor(0, 128, 0)),
                    PointSeries("Series6", "Glucose", ColorFromBgr(0x0C36FE), PointerStyle::Diamond, chartHeight)};

    const QString value = QLatin1String(context.ValueField());
    const QString sql = QStringLiteral("SELECT fTime, %1 FROM Result_Log WHERE fPatientID = :PatientID%2 "
                                       "AND fValueStatus = 1")
                            .arg(value, context.DateCondition());
    SqlStatement query(db, sql);
    Bind(query, context);
    double top = context.ToDisplayUnit(context.targetHi);
    QList<ChartPoint> &points = chart.series[2].points;
    // COUNT(*) always gives exactly one column, so [0] exists.
    points.reserve(CountReadings(db, context, QStringLiteral("COUNT(*)"), QStringLiteral(" AND fValueStatus = 1"))[0]);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    while (query.Step()) {
        const QTime time = FieldValueFromStorage(FieldType::Time, query.ColumnValue(0), zone).toDateTime().time();
        const double y = ShownValue(query.ColumnValue(1), context);
        // x is the fraction of the day: 12:00 gives 43200000 / 86400000 = 0.5.
        points.push_back({time.msecsSinceStartOfDay() / kMsecsPerDay, y});
        top = std::max(top, y);
    }
    // In order of the time of day, and of the value within one time. Sorted here in place rather
    // than by the query, whose sorter's working memory of a large range stays with the process.
    std::sort(points.begin(), points.end(),
              [](const ChartPoint &a, const ChartPoint &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.squeeze();
    chart.bottom =
        ChartAxis{.title = GetLangStr("Time"), .kind = AxisKind::TimeOfDay, .min = 0, .max = 1, .step = 1.0 / 24};
    chart.left = ChartAxis{.title = GetLangStr("Value") + QLatin1Char('(') + context.UnitText() + QLatin1Char(')'),
                           .min = 0,
                           .max = top + context.AxisHeadroom()};
    // The band and the hypo line cover the whole day.
    SetTargets(chart, context, 0, 1);
    return chart;
}

} // namespace vmk
