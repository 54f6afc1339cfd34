/*
 * Builds and opens the log book's statement. The inner query groups the patient's counted readings
 * by date, taking each slot's maximum and the day's count. The outer query writes each maximum as
 * shown text, then adds the total and the raw maxima. OpenLogBook binds the base values under
 * their names without the leading colon, and the decimal separator only when the statement asks
 * for it.
 */
#include "data/log_book_query.h"

#include "data/dataset.h"
#include "data/report_query_context.h"

namespace vmk {
namespace {

// The shown text of a positive maximum, rounded halves up with the arithmetic of RoundHalfUp
// and written from integers only, so that no floating-point printing can round a second time.
QString ShownTextSql(const QString &field, int decimals)
{
    // CAST truncates, so adding 0.5 rounds positive values halves up: 126.5 gives "127". With
    // decimals other than 0, one decimal is written: 7.25 gives 73, printed as "7", the separator,
    // "3".
    if (decimals == 0)
        return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE printf('%d', CAST(%1 + 0.5 AS INTEGER)) END")
            .arg(field);
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL ELSE printf('%d%s%d', CAST(%1 * 10.0 + 0.5 AS INTEGER) / 10, "
                          ":DecimalSeparator, CAST(%1 * 10.0 + 0.5 AS INTEGER) % 10) END")
        .arg(field);
}

} // namespace

QString LogBookMaxField(int slot)
{
    return QStringLiteral("Max%1").arg(slot);
}

QString LogBookSql(const ReportQueryContext &context)
{
    const QString value = QLatin1String(context.ValueField());
    QString inner = QStringLiteral("SELECT fDate");
    // A CASE with no ELSE gives NULL for other slots, which MAX ignores, so a slot with no reading
    // that day stays NULL.
    for (int slot = 1; slot <= 7; ++slot)
        inner += QStringLiteral(", MAX(CASE WHEN fSlotType = %1 THEN %2 END) AS %3")
                     .arg(slot)
                     .arg(value, LogBookMaxField(slot));
    // COUNT skips NULL values but covers every slot, so readings in no slot add to the total.
    inner += QStringLiteral(", COUNT(%1) AS Total FROM Result_Log WHERE fPatientID = :PatientID").arg(value);
    inner += context.DateCondition();
    inner += QStringLiteral(" AND fValueStatus = 1 GROUP BY fDate");

    QString sql = QStringLiteral("SELECT fDate");
    for (int slot = 1; slot <= 7; ++slot)
        sql += QStringLiteral(", %1 AS \"%2\"")
                   .arg(ShownTextSql(LogBookMaxField(slot), context.Decimals()),
                        QLatin1String(kLogBookSlotNames[slot - 1]));
    sql += QStringLiteral(", Total");
    for (int slot = 1; slot <= 7; ++slot)
        sql += QStringLiteral(", ") + LogBookMaxField(slot);
    sql += QStringLiteral(" FROM (") + inner + QStringLiteral(") ORDER BY fDate");
    return sql;
}

void OpenLogBook(Dataset &query, const ReportQueryContext &context, QChar decimalSeparator)
{
    query.Close();
    query.SetSQL(LogBookSql(context));
    const QVariantMap params = context.BaseParams();
    for (auto it = params.begin(); it != params.end(); ++it)
        query.ParamByName(it.key().mid(1)).SetValue(it.value());
    // :DecimalSeparator is in the statement only when decimals is not 0, so the lookup may find
    // nothing.
    if (DatasetParam *separator = query.FindParam(QStringLiteral("DecimalSeparator")))
        separator->SetValue(QString(decimalSeparator));
    query.Open();
}

} // namespace vmk
