/*
 * Copies the datasets into plain report data when a print starts: the readings of the data list,
 * the days of the log book and the header values of the current patient and provider. A field the
 * query lacks is written to the debug log and to errors, and the rows are read all the same.
 * FieldReader reads one field for every row and caches a lookup field's values by key. The data
 * list also caches time texts, so many rows with few distinct values need few lookups and
 * conversions.
 */
#include "reports/report_snapshot.h"

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/translation.h"
#include "data/dataset.h"
#include "data/dataset_field.h"
#include "data/log_book_query.h"
#include "data/reading_date_time_text.h"

#include <QDateTime>
#include <QHash>

namespace vmk {

namespace {

// Date of a date, date-time or "YYYY-MM-DD..." value.
QDate DateOf(const QVariant &value)
{
    // A value that cannot be read gives an invalid date.
    const std::optional<WallClock> at = ReadingDateTimeText::Of(value);
    return at ? at->Date() : QDate();
}

// Names of the fields the query lacks, each logged as a print error.
QStringList MissingFields(const Dataset &query, const QStringList &names, QStringList &errors)
{
    // The missing names are returned as well as logged and appended to errors.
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

// Reads one field of every row. A lookup field with one key field searches its source for each
// row it is asked for; its texts are the same for the same key, so each key is looked up once.
class FieldReader {
public:
    FieldReader(const Dataset &query, const QString &name) : query_(query)
    {
        // A missing field leaves index -1. The per-key cache is used only for a lookup with a
        // single key field (no ';') whose key field exists and is not itself a lookup; any other
        // field is read row by row.
        const Field *field = query.FindField(name);
        index_ = field ? field->Index() : -1;
        if (field && field->Kind() == FieldKind::Lookup && !field->KeyFields().contains(QLatin1Char(';')))
            if (const Field *key = query.FindField(field->KeyFields()); key && key->Kind() != FieldKind::Lookup)
                key_ = key->Index();
    }

    QVariant Value(int row)
    {
        if (key_ < 0)
            return query_.ValueAt(row, index_);
        // A null key and an empty key text share one entry. The first row read with a key fixes
        // the value for every later row with that key.
        const QVariant key = query_.ValueAt(row, key_);
        const QString keyText = key.isNull() ? QString() : key.toString();
        auto found = byKey_.constFind(keyText);
        if (found == byKey_.constEnd())
            found = byKey_.insert(keyText, query_.ValueAt(row, index_));
        return *found;
    }

    // The stored date and wall-clock time of a date-time field, without a local date-time made
    // for it; nothing for other values.
    std::optional<WallClock> Clock(int row) const
    {
        // Cached lookup fields and missing fields give nothing, so callers fall back to Value.
        return key_ < 0 && index_ >= 0 ? query_.WallClockAt(row, index_) : std::nullopt;
    }

private:
    const Dataset &query_;
    int index_ = -1;
    int key_ = -1;
    QHash<QString, QVariant> byKey_;
};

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

// The parts are joined with ", ", and an empty middle name is dropped along with its separator:
// "A", "", "C" gives "A, C". Empty first and last names still leave ", ".
QString PersonName(const QString &first, const QString &middle, const QString &last)
{
    const QString separator = QStringLiteral(", ");
    return first + separator + (middle.isEmpty() ? QString() : middle + separator) + last;
}

std::vector<DataListRow> SnapshotDataList(const Dataset &readings, QStringList &errors)
{
    static const char *names[7] = {"fDate",           "fTime",   "fSlotTypeStr", "fCal_Value", "fValueTypeoldStr",
                                   "fValueStatusStr", "fComment"};
    QStringList fieldNames;
    for (const char *name : names)
        fieldNames << QLatin1String(name);
    // Missing fields are reported even when the query is inactive, which then yields no rows.
    MissingFields(readings, fieldNames, errors);
    std::vector<DataListRow> rows;
    if (!readings.Active())
        return rows;
    // The fields are found once for every row, and each time of day is turned into text once.
    std::vector<FieldReader> field;
    for (const QString &name : fieldNames)
        field.emplace_back(readings, name);
    QHash<int, QString> timeTexts;
    rows.reserve(size_t(readings.RecordCount()));
    for (int r = 0; r < readings.RecordCount(); ++r) {
        DataListRow row;
        // The date comes from the stored wall clock when the field has one, else from the value's
        // date.
        const std::optional<WallClock> day = field[0].Clock(r);
        row.date = day ? day->Date() : DateOf(field[0].Value(r));
        std::optional<WallClock> at = field[1].Clock(r);
        // Without a wall clock, a QTime or QDateTime value is converted to one; any other value is
        // kept as its trimmed text.
        if (!at) {
            const QVariant time = field[1].Value(r);
            if (time.typeId() == QMetaType::QTime || time.typeId() == QMetaType::QDateTime)
                at = ReadingDateTimeText::Of(time);
            else
                row.time = time.toString().trimmed();
        }
        if (at) {
            // Time texts are cached by the clock's msecs, so rows with equal msecs share one
            // formatted text.
            auto text = timeTexts.constFind(at->msecs);
            if (text == timeTexts.constEnd())
                text = timeTexts.insert(at->msecs, ReadingDateTimeText::Time(at->Time()));
            row.time = *text;
        }
        row.slot = field[2].Value(r).toString().trimmed();
        // The value and the comment are not trimmed, and the comment's CRLF line ends become LF.
        row.value = field[3].Value(r).toString();
        row.type = field[4].Value(r).toString().trimmed();
        row.status = field[5].Value(r).toString().trimmed();
        row.comment = field[6].Value(r).toString();
        row.comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads each field by name for every row, without FieldReader's caches; the seven slot values are
// kept as trimmed text.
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
    // Without a current patient, the header is returned as default-constructed.
    if (!HasCurrentRow(patients))
        return header;
    header.hasPatient = true;
    header.patient = CurrentPersonName(patients);
    header.gender = choices.gender;
    header.reportDate = ClockNow().date().toString(QStringLiteral("yyyy-MM-dd"));
    header.unit = choices.unitText;
    const QString all = GetLangStr("All");
    // The range prints as "yyyy-MM-dd - yyyy-MM-dd" unless its text equals the translated "All",
    // which is printed as it is.
    header.dateRange = choices.dateRangeText != all
                           ? choices.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" - ") +
                                 choices.to.toString(QStringLiteral("yyyy-MM-dd"))
                           : all;
    header.provider = CurrentPersonName(providers);
    const int row = patients.CurrentRow();
    // Targets are the patient's stored values formatted by formatGlucose, and are empty when no
    // formatter is given.
    const auto target = [&](const char *name) {
        return formatGlucose ? formatGlucose(patients.ValueAt(row, QLatin1String(name)).toDouble()) : QString();
    };
    header.high = target("fTarget_Hi");
    header.low = target("fTarget_Lo");
    header.hypo = target("fTarget_Hypo");
    return header;
}

} // namespace vmk
