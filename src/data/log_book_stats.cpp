/*
 * Computes the log book's footer figures with one query grouped by slot, giving each slot's
 * average, count and in-target count. CalcLogBookStats fills a fresh table for switched-on slots 1
 * to 7, adds totals and percentages, and copies the table into stats only at the end.
 * LogBookFooterText formats single cells of that table.
 */
#include "data/log_book_stats.h"

#include "core/number_routines.h"
#include "data/report_query_context.h"
#include "data/sqlite_db.h"

#include <cmath>

namespace vmk {
namespace {

QString StatsSql(const ReportQueryContext &context)
{
    const QString value = QLatin1String(context.ValueField());
    // The in-target count tests fValue1 whatever the value column is; the CASE gives NULL outside
    // the range, which COUNT skips.
    return QStringLiteral("SELECT fSlotType, AVG(%1), COUNT(%1), "
                          "COUNT(CASE WHEN fValue1 >= :TargetLo AND fValue1 <= :TargetHi THEN %1 END) "
                          "FROM Result_Log WHERE fPatientID = :PatientID%2 AND fValueStatus = 1 GROUP BY fSlotType")
        .arg(value, context.DateCondition());
}

QVariantMap StatsParams(const ReportQueryContext &context)
{
    QVariantMap params = context.BaseParams();
    params.insert(QStringLiteral(":TargetLo"), context.targetLo);
    params.insert(QStringLiteral(":TargetHi"), context.targetHi);
    return params;
}

QString Number(const char *format, double value, QChar separator)
{
    QString text = QString::asprintf(format, value);
    // Each "." of the printed number becomes separator.
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

} // namespace

void CalcLogBookStats(SqliteDb &db, const ReportQueryContext &context, const TSlotSwitches &switches,
                      TLogBookStats &stats)
{
    SqlStatement query(db, StatsSql(context));
    query.BindAll(StatsParams(context));

    TLogBookStats result{};
    while (query.Step()) {
        const int slot = query.ColumnValue(0).toInt();
        // Slot 8, any other slot number and switched-off slots are skipped, so they add to no
        // total.
        if (slot < 1 || slot > 7 || switches[slot - 1] != 1)
            continue;
        const QVariant average = query.ColumnValue(1);
        // The average counts as shown: rounded for display, then held in single precision.
        result[0][slot - 1] = float(query.ColumnValue(2).toDouble());
        // The average is rounded to the display's decimals: 7.2444 with one decimal gives 7.2.
        result[1][slot - 1] = average.isNull() ? 0.0f : float(RoundHalfUp(average.toDouble(), context.Decimals()));
        result[2][slot - 1] = float(query.ColumnValue(3).toDouble());
    }

    double weighted = 0;
    long long counted = 0;
    for (int j = 0; j < 7; ++j) {
        result[0][7] += result[0][j];
        result[2][7] += result[2][j];
        // The total average weighs the rounded averages by their counts: 7.2 over 3 readings and
        // 8.0 over 1 give 29.6 / 4 = 7.4.
        weighted += result[1][j] * result[0][j];
        counted += std::llround(result[0][j]);
    }
    // With no counted readings the weighted sum is 0, so the total average is 0.
    result[1][7] = counted > 0 ? weighted / double(counted) : weighted;
    for (int j = 0; j < 8; ++j)
        result[3][j] = result[0][j] > 0 ? result[2][j] * 100.0 / result[0][j] : 0.0;
    stats = result;
}

QString LogBookFooterText(const TLogBookStats &stats, int footerRow, int dataColumn, bool mmol, QChar decimalSeparator)
{
    // Data columns 1 to 8 map to indexes 0 to 7; any other column gives empty text.
    const int k = dataColumn - 1;
    if (k < 0 || k > 7)
        return {};
    static const QString none = QStringLiteral("- -");
    switch (footerRow) {
    case 0:
        return Number("%.0f", stats[0][k], decimalSeparator);
    case 1:
        // An average of 0 or less, as with no readings, shows "- -".
        return stats[1][k] > 0 ? Number(mmol ? "%.1f" : "%.0f", stats[1][k], decimalSeparator) : none;
    case 2:
        return stats[0][k] > 0 ? Number("%.1f", stats[3][k], decimalSeparator) + QLatin1Char('%') : none;
    default:
        return {};
    }
}

} // namespace vmk
