#include "data/dataset.h"

#include "data/sqlite_db.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

// Searching and ordering: Locate, Lookup, lookup fields and the client-side sort.

namespace vmk {

namespace {

bool IsNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QStringList SplitNames(const QString &names)
{
    QStringList list;
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            list << name;
    }
    return list;
}

// A date-time given in UTC, as the local clock shows it.
QDateTime AsShown(const QDateTime &value)
{
    return value.timeSpec() == Qt::UTC ? value.toLocalTime() : value;
}

bool MatchValue(const Field &field, const QVariant &have, const QVariant &want, LocateOptions options)
{
    if (IsNullValue(want))
        return IsNullValue(have);
    if (IsNullValue(have))
        return false;
    const bool textCompare =
        field.DataType() == FieldType::String || have.typeId() == QMetaType::QString || options.partialKey;
    if (textCompare) {
        const QString h = have.toString();
        const QString w = want.toString();
        const Qt::CaseSensitivity cs =
            options.caseInsensitive || field.IgnoresCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return options.partialKey ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    }
    QVariant converted;
    try {
        converted = ConvertToFieldType(field.DataType(), field.FieldName(), want);
    } catch (const DatabaseError &) {
        return false;
    }
    if (have.typeId() == QMetaType::QDateTime || converted.typeId() == QMetaType::QDateTime)
        return CompareWallClock(have.toDateTime(), AsShown(converted.toDateTime())) == 0;
    if (have.typeId() == QMetaType::Bool || converted.typeId() == QMetaType::Bool)
        return have.toBool() == converted.toBool();
    return have.toDouble() == converted.toDouble();
}

// Order of two values of one field: nulls first, then numbers, date-times and texts (texts
// without regard to case).
int CompareValues(const QVariant &a, const QVariant &b)
{
    const bool nullA = IsNullValue(a);
    const bool nullB = IsNullValue(b);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    const int type = a.typeId();
    if (type == QMetaType::QDateTime && b.typeId() == type) {
        // As shown: a reading stored in an hour the clock skipped carries another offset than its
        // neighbours, and its instant would put it after a later wall-clock time.
        return CompareWallClock(*static_cast<const QDateTime *>(a.constData()),
                                *static_cast<const QDateTime *>(b.constData()));
    }
    // Integers as the general case below reads them (as doubles), without a conversion call.
    if (type == QMetaType::LongLong && b.typeId() == type) {
        const auto x = double(*static_cast<const qlonglong *>(a.constData()));
        const auto y = double(*static_cast<const qlonglong *>(b.constData()));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const bool textA = a.typeId() == QMetaType::QString || a.typeId() == QMetaType::QByteArray;
    const bool textB = b.typeId() == QMetaType::QString || b.typeId() == QMetaType::QByteArray;
    if (!textA && !textB && a.typeId() != QMetaType::QDateTime && b.typeId() != QMetaType::QDateTime) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (textA != textB)
        return textA ? 1 : -1;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// A value as the sort compares it: a date-time as its date and wall-clock time in one number
// (taken once per row, not once per comparison), anything else as it is.
QVariant SortValue(QVariant value)
{
    if (value.typeId() != QMetaType::QDateTime || IsNullValue(value))
        return value;
    const QDateTime &at = *static_cast<const QDateTime *>(value.constData());
    if (!at.isValid())
        return value;
    return QVariant(qlonglong(at.date().toJulianDay() * 86400000LL + at.time().msecsSinceStartOfDay()));
}

} // namespace

int Dataset::FindRow(const QString &keyFields, const QVariant &keyValues, LocateOptions options) const
{
    const QStringList names = SplitNames(keyFields);
    if (names.isEmpty())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("No key fields to search"));
    std::vector<const Field *> keys;
    for (const QString &name : names)
        keys.push_back(&FieldByName(name));
    QVariantList values;
    if (keys.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values << keyValues;
    else
        values = keyValues.toList();
    if (values.size() != static_cast<qsizetype>(keys.size()))
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Wrong number of key values"));
    for (int row = 0; row < RecordCount(); ++row) {
        const bool editing = (state_ == DataSetState::Edit || state_ == DataSetState::Insert) && row == cur_;
        const Row &r = editing ? buffer_ : rows_[static_cast<size_t>(row)];
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k)
            all = MatchValue(*keys[k], RowValue(r, *keys[k]), values[static_cast<qsizetype>(k)], options);
        if (all)
            return row;
    }
    return -1;
}

bool Dataset::Locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    CheckActive();
    Fire(BeforeScroll);
    CheckBrowseMode();
    const int row = FindRow(keyFields, keyValues, options);
    if (row < 0)
        return false;
    bof_ = eof_ = false;
    MoveCursor(row);
    Fire(AfterScroll);
    return true;
}

QVariant Dataset::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields) const
{
    CheckActive();
    const int row = FindRow(keyFields, keyValues, {});
    if (row < 0)
        return QVariant();
    const QStringList names = SplitNames(resultFields);
    if (names.size() == 1)
        return ValueAt(row, FieldByName(names.first()).Index());
    QVariantList list;
    for (const QString &name : names)
        list << ValueAt(row, FieldByName(name).Index());
    return list;
}

QVariant Dataset::LookupValue(const Field &field, const Row &row) const
{
    const Dataset *source = field.LookupDataSet();
    if (!source || !source->Active())
        return QVariant();
    const QStringList keys = SplitNames(field.KeyFields());
    QVariantList values;
    for (const QString &name : keys) {
        const Field *key = FindField(name);
        if (!key || key->Kind() == FieldKind::Lookup)
            return QVariant();
        values << RowValue(row, *key);
    }
    if (values.isEmpty())
        return QVariant();
    try {
        const int found =
            source->FindRow(field.LookupKeyFields(), values.size() == 1 ? values.first() : QVariant(values), {});
        const Field *result = source->FindField(field.LookupResultField());
        if (found < 0 || !result)
            return QVariant();
        return source->ValueAt(found, result->Index());
    } catch (const DatabaseError &) {
        return QVariant();
    }
}

void Dataset::SetSort(const QString &sortText)
{
    if (Active())
        CheckBrowseMode();
    const QString previous = sortText_;
    sortText_ = sortText.trimmed();
    if (!Active())
        return;
    const qint64 current = cur_ >= 0 ? rows_[static_cast<size_t>(cur_)].id : -1;
    try {
        ApplySort();
    } catch (...) {
        sortText_ = previous;
        throw;
    }
    cur_ = current >= 0 ? RowOfId(current) : cur_;
    NotifyData();
    NotifyCurrent();
}

// A stored date-time gives its wall-clock number as it is held, without a local date-time made.
QVariant Dataset::SortValueOf(const Row &row, const Field &field) const
{
    if (field.Kind() != FieldKind::Lookup && field.slot_ >= 0)
        if (const std::optional<WallClock> at = row.values.WallClockAt(static_cast<size_t>(field.slot_)))
            return QVariant(qlonglong(at->Key()));
    return SortValue(RowValue(row, field));
}

// Sorts the rows by the sort text ("a, b DESC"); an empty text restores the query's order
// (rows added since Open stay at the end). Ties keep the query's order.
void Dataset::ApplySort()
{
    struct Key {
        const Field *field;
        bool descending;
    };
    std::vector<Key> keys;
    for (const QString &part : sortText_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words.first().isEmpty())
            continue;
        bool descending = false;
        if (words.size() == 2 && words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            descending = true;
        else if (words.size() > 2 ||
                 (words.size() == 2 && words.at(1).compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0))
            throw DatabaseError(ErrorPrefix() + QStringLiteral("Invalid sort order '%1'").arg(part.trimmed()));
        keys.push_back({&FieldByName(words.first()), descending});
    }
    // Each row's sort values are taken once, not once per comparison.
    const size_t width = keys.size();
    std::vector<QVariant> values;
    values.reserve(rows_.size() * width);
    for (const Row &row : rows_)
        for (const Key &key : keys)
            values.push_back(SortValueOf(row, *key.field));
    const auto before = [&](size_t a, size_t b) {
        for (size_t k = 0; k < width; ++k) {
            const int c = CompareValues(values[a * width + k], values[b * width + k]);
            if (c != 0)
                return keys[k].descending ? c > 0 : c < 0;
        }
        return rows_[a].id < rows_[b].id;
    };
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Rows that the statement already ordered this way (the usual case) are left as they are.
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (const size_t position : order)
        sorted.push_back(std::move(rows_[position]));
    rows_ = std::move(sorted);
}

} // namespace vmk
