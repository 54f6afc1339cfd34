#include "reports/report_snapshot.h"

#include "core/date_format.h"
#include "core/debug_log.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "data/dataset.h"
#include "data/log_book_query.h"

#include <QDateTime>

namespace vmk {

namespace {

// Date of a date, date-time or "YYYY-MM-DD..." value.
QDate DateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString TimeTextOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QTime)
        return TimeToStr(value.toTime());
    if (value.typeId() == QMetaType::QDateTime)
        return TimeToStr(value.toDateTime().time());
    return value.toString().trimmed();
}

// Names of the fields the query lacks, each logged as a print error.
QStringList MissingFields(const Dataset &query, const QStringList &names, QStringList &errors)
{
    QStringList missing;
    for (const QString &name : names) {
        if (query.FindField(name))
            continue;
        const QString message = QStringLiteral("Field '%1' not found").arg(name);
        WriteDebugLog(QStringLiteral("Print Error ") + message);
        errors << message;
        missing << name;
    }
    return missing;
}

bool HasCurrentRow(const Dataset &query)
{
    return query.Active() && !query.IsEmpty() && query.CurrentRow() >= 0;
}

QString CurrentText(const Dataset &query, const char *name)
{
    return query.ValueAt(query.CurrentRow(), QLatin1String(name)).toString().trimmed();
}

QString CurrentPersonName(const Dataset &query)
{
    if (!HasCurrentRow(query))
        return QString();
    return PersonName(CurrentText(query, "fFirstName"), CurrentText(query, "fMiddleName"),
                      CurrentText(query, "fLastName"));
}

} // namespace

QString PersonName(const QString &first, const QString &middle, const QString &last)
{
    const QString separator = QStringLiteral(", ");
    return first + separator + (middle.isEmpty() ? QString() : middle + separator) + last;
}

std::vector<DataListRow> SnapshotDataList(const Dataset &readings, QStringList &errors)
{
    MissingFields(readings,
                  {QStringLiteral("fDate"), QStringLiteral("fTime"), QStringLiteral("fSlotTypeStr"),
                   QStringLiteral("fCal_Value"), QStringLiteral("fValueTypeoldStr"), QStringLiteral("fValueStatusStr"),
                   QStringLiteral("fComment")},
                  errors);
    std::vector<DataListRow> rows;
    if (!readings.Active())
        return rows;
    rows.reserve(size_t(readings.RecordCount()));
    for (int r = 0; r < readings.RecordCount(); ++r) {
        DataListRow row;
        row.date = DateOf(readings.ValueAt(r, QStringLiteral("fDate")));
        row.time = TimeTextOf(readings.ValueAt(r, QStringLiteral("fTime")));
        row.slot = readings.ValueAt(r, QStringLiteral("fSlotTypeStr")).toString().trimmed();
        row.value = readings.ValueAt(r, QStringLiteral("fCal_Value")).toString();
        row.type = readings.ValueAt(r, QStringLiteral("fValueTypeoldStr")).toString().trimmed();
        row.status = readings.ValueAt(r, QStringLiteral("fValueStatusStr")).toString().trimmed();
        row.comment = readings.ValueAt(r, QStringLiteral("fComment")).toString();
        row.comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<LogBookRow> SnapshotLogBook(const Dataset &logBook, QStringList &errors)
{
    QStringList names{QStringLiteral("fDate")};
    for (const char *slot : kLogBookSlotNames)
        names << QLatin1String(slot);
    MissingFields(logBook, names, errors);
    std::vector<LogBookRow> rows;
    if (!logBook.Active())
        return rows;
    rows.reserve(size_t(logBook.RecordCount()));
    for (int r = 0; r < logBook.RecordCount(); ++r) {
        LogBookRow row;
        row.date = DateOf(logBook.ValueAt(r, QStringLiteral("fDate")));
        for (size_t s = 0; s < 7; ++s)
            row.values[s] = logBook.ValueAt(r, QLatin1String(kLogBookSlotNames[s])).toString().trimmed();
        rows.push_back(std::move(row));
    }
    return rows;
}

ReportHeader ReadReportHeader(const Dataset &patients, const Dataset &providers, const HeaderChoices &choices,
                              const GlucoseFormatter &formatGlucose)
{
    ReportHeader header;
    if (!HasCurrentRow(patients))
        return header;
    header.hasPatient = true;
    header.patient = CurrentPersonName(patients);
    header.gender = choices.gender;
    header.reportDate = Ui().Now().date().toString(QStringLiteral("yyyy-MM-dd"));
    header.unit = choices.unitText;
    const QString all = GetLangStr("All");
    header.dateRange = choices.dateRangeText != all
                           ? choices.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" - ") +
                                 choices.to.toString(QStringLiteral("yyyy-MM-dd"))
                           : all;
    header.provider = CurrentPersonName(providers);
    const int row = patients.CurrentRow();
    const auto target = [&](const char *name) {
        return formatGlucose ? formatGlucose(patients.ValueAt(row, QLatin1String(name)).toDouble()) : QString();
    };
    header.high = target("fTarget_Hi");
    header.low = target("fTarget_Lo");
    header.hypo = target("fTarget_Hypo");
    return header;
}

} // namespace vmk
