/*
 * Converts field values between their SQLite storage form, text, and the typed QVariant a field
 * hands out, and implements Field's getters and SetValue on top of those conversions. Date and
 * time values are read either by a hand-written parser for "yyyy-mm-dd[ hh:mm[:ss[.zzz]]]" and
 * "hh:mm…" texts or as a day number counted from 1899-12-30. They become date-times built by
 * WallClockDateTime in a zone, with a date at midnight and a time on day zero. Values read from
 * the database pass through FieldValueFromStorage or the text paths FieldValueFromText and
 * FieldCellFromText, which keep values they cannot convert as stored. Values set by code pass
 * through ConvertToFieldType, which rejects them instead, and FieldValueToStorage turns them back
 * into what the columns hold.
 */
#include "data/dataset_field.h"

#include "core/not_valid_error.h"
#include "core/typed_text.h"
#include "data/dataset.h"
#include "data/sqlite_db.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vmk {

Dataset *Field::LookupDataSet() const
{
    return lookupDataSet_.data();
}

namespace {

// Day zero of the class library's date-time numbers; a time alone lies on it.
const QDate kDayZero(1899, 12, 30);

// Bool is not listed, so a boolean counts as a number only where a branch names it separately.
bool IsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QString FloatText(double v)
{
    // Fifteen significant digits without trailing zeros: 0.1 gives "0.1", and 1e20 gives "1e+20".
    return QString::number(v, 'g', 15);
}

// The characters of a stored text, as UTF-16 units or as the bytes the database holds: the
// parser below reads both the same way.
struct Utf16Units {
    QStringView text;
    qsizetype size() const { return text.size(); }
    char16_t at(qsizetype i) const { return text.at(i).unicode(); }
};
struct AsciiUnits {
    std::string_view text;
    qsizetype size() const { return static_cast<qsizetype>(text.size()); }
    // Bytes are read as unsigned values from 0 to 255, so only the ASCII digits and separators the
    // parser compares with can match.
    char16_t at(qsizetype i) const { return static_cast<unsigned char>(text[static_cast<size_t>(i)]); }
};

// Reads "d+" digits at pos; -1 when there are none.
template <typename Units>
int DigitsAt(const Units &t, qsizetype &pos, int maxDigits)
{
    // Example: with maxDigits 4, "2024-05" gives 2024 and leaves pos on the '-'; "123456" gives
    // 1234 with pos at 4.
    int value = 0;
    int count = 0;
    while (pos < t.size() && count < maxDigits && t.at(pos) >= '0' && t.at(pos) <= '9') {
        value = value * 10 + (t.at(pos) - '0');
        ++pos;
        ++count;
    }
    return count == 0 ? -1 : value;
}

template <typename Units>
bool SkipChar(const Units &t, qsizetype &pos, char c)
{
    if (pos < t.size() && t.at(pos) == char16_t(c)) {
        ++pos;
        return true;
    }
    return false;
}

// "hh:mm[:ss[.zzz]]" from pos to the end of the text.
template <typename Units>
std::optional<QTime> ParseTimePart(const Units &t, qsizetype pos)
{
    // The hour may have one or two digits; minutes and seconds need exactly two.
    const int hour = DigitsAt(t, pos, 2);
    if (hour < 0 || !SkipChar(t, pos, ':'))
        return std::nullopt;
    const qsizetype minuteStart = pos;
    const int minute = DigitsAt(t, pos, 2);
    if (minute < 0 || pos - minuteStart != 2)
        return std::nullopt;
    int second = 0;
    int msec = 0;
    if (SkipChar(t, pos, ':')) {
        const qsizetype secondStart = pos;
        second = DigitsAt(t, pos, 2);
        if (second < 0 || pos - secondStart != 2)
            return std::nullopt;
        if (SkipChar(t, pos, '.')) {
            const qsizetype msStart = pos;
            msec = DigitsAt(t, pos, 3);
            if (msec < 0)
                return std::nullopt;
            // The fraction is read as milliseconds: ".5" gives 500 and ".05" gives 50. A fourth
            // digit stays unread and fails the end check below.
            for (qsizetype digits = pos - msStart; digits < 3; ++digits)
                msec *= 10;
        }
    }
    // Anything left after the time rejects the whole text.
    if (pos != t.size())
        return std::nullopt;
    // An out-of-range value such as 25:00 gives an invalid QTime, which ParseTrimmedDateTime
    // rejects.
    return QTime(hour, minute, second, msec);
}

// The date and time of a stored text without blanks around it, read without a regular
// expression: this runs for every date-time of every row read.
template <typename Units>
std::optional<std::pair<QDate, QTime>> ParseTrimmedDateTime(const Units &t)
{
    qsizetype pos = 0;
    QDate date = kDayZero;
    QTime time(0, 0);
    const int first = DigitsAt(t, pos, 4);
    if (first < 0)
        return std::nullopt;
    // Exactly four digits followed by '-' start a date; any other start is read again from
    // position 0 as a time alone on day zero. Example: "12:30" reads 12, stops at pos 2, and is
    // reparsed as 12:30 on 1899-12-30. "2024" alone fails as a time.
    if (pos == 4 && SkipChar(t, pos, '-')) {
        const int month = DigitsAt(t, pos, 2);
        if (month < 0 || !SkipChar(t, pos, '-'))
            return std::nullopt;
        const int day = DigitsAt(t, pos, 2);
        if (day < 0)
            return std::nullopt;
        // Month and day may have one or two digits. An impossible date such as 2024-02-30 gives an
        // invalid QDate, which is rejected below.
        date = QDate(first, month, day);
        if (pos < t.size()) {
            // A date may be followed by a time after one blank or a 'T'; a date alone stays at
            // midnight.
            if (t.at(pos) != ' ' && t.at(pos) != 'T')
                return std::nullopt;
            const auto parsed = ParseTimePart(t, pos + 1);
            if (!parsed)
                return std::nullopt;
            time = *parsed;
        }
    } else {
        const auto parsed = ParseTimePart(t, 0);
        if (!parsed)
            return std::nullopt;
        time = *parsed;
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::make_pair(date, time);
}

std::optional<std::pair<QDate, QTime>> ParseDateTimeParts(const QString &text)
{
    const QString t = text.trimmed();
    return ParseTrimmedDateTime(Utf16Units{t});
}

std::optional<QDateTime> ParseDateTimeText(const QString &text, const QTimeZone &zone)
{
    const auto parts = ParseDateTimeParts(text);
    if (!parts)
        return std::nullopt;
    return WallClockDateTime(parts->first, parts->second, zone);
}

QDateTime FromDayNumber(double days, const QTimeZone &zone)
{
    // floor keeps the fraction positive for days before day zero. Example: -0.25 gives whole -1
    // and fraction 0.75, so 1899-12-29 18:00; 1.5 gives 1899-12-31 12:00.
    const double whole = std::floor(days);
    const auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    // A fraction that rounds up to a full day would make an invalid time, so it is held at the
    // last millisecond.
    return WallClockDateTime(kDayZero.addDays(static_cast<qint64>(whole)),
                             QTime::fromMSecsSinceStartOfDay(std::min(msecs, 86399999)), zone);
}

double ToDayNumber(const QDateTime &dt)
{
    // Uses the clock reading of dt rather than its instant or offset, so it inverts FromDayNumber
    // for the same zone.
    return static_cast<double>(kDayZero.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A date-time as Normalise gives it for the type: a date at midnight, a time on day zero.
bool IsInFieldForm(FieldType type, const QDateTime &dt)
{
    if (type == FieldType::Date)
        return dt.time() == QTime(0, 0);
    if (type == FieldType::Time)
        return dt.date() == kDayZero;
    return true;
}

QDateTime Normalise(FieldType type, const QDateTime &dt, const QTimeZone &zone)
{
    if (type == FieldType::Date)
        return WallClockDateTime(dt.date(), QTime(0, 0), zone);
    if (type == FieldType::Time)
        return WallClockDateTime(kDayZero, dt.time(), zone);
    return dt;
}

std::optional<double> ParseFloat(const QString &text)
{
    QString t = text.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    // A decimal comma is accepted only when it is the sole comma and there is no point: "3,5"
    // gives 3.5, while "1,234.5" stays unparsed.
    if (!ok && t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.'))) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&ok);
    }
    // Infinite and NaN results are refused, as is text that is not a number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> ParseBool(const QString &text)
{
    // Matched without case and blanks, so " YES " is true.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

} // namespace

// Compares the dates' day numbers and then the milliseconds since midnight, so two date-times are
// ordered by their clock readings whatever their zones or offsets.
int CompareWallClock(const QDateTime &a, const QDateTime &b)
{
    const qint64 dayA = a.date().toJulianDay();
    const qint64 dayB = b.date().toJulianDay();
    if (dayA != dayB)
        return dayA < dayB ? -1 : 1;
    const int msA = a.time().msecsSinceStartOfDay();
    const int msB = b.time().msecsSinceStartOfDay();
    return msA < msB ? -1 : (msB < msA ? 1 : 0);
}

FieldType FieldTypeFromDeclared(const QString &declaredType)
{
    // The checks run in order and the first match wins. "DATETIME" and "TIMESTAMP" are tested
    // before "DATE", and "DATE" before "TIME", so "DATETIME" is not taken as a date. A type
    // containing "BOOL" is boolean before "INT" is tried. An empty type is Unknown, and an
    // unrecognised one is String.
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("YESNO") || t == QLatin1String("BIT"))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("DATE")))
        return FieldType::Date;
    if (t.contains(QLatin1String("TIME")))
        return FieldType::Time;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("COUNTER")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("MEMO")))
        return FieldType::String;
    if (t.contains(QLatin1String("BLOB")))
        return FieldType::Blob;
    for (const char *f : {"REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL", "MONEY", "CURRENCY"}) {
        if (t.contains(QLatin1String(f)))
            return FieldType::Float;
    }
    return FieldType::String;
}

int FieldSizeFromDeclared(const QString &declaredType)
{
    // Example: "VARCHAR(40)" gives 40. "DECIMAL(10,2)" has no parenthesised single number and
    // gives 0, as does a type without parentheses.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QRegularExpressionMatch m = size.match(declaredType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QVariant FieldValueFromStorage(FieldType type, const QVariant &stored)
{
    // Converts in the system's time zone.
    return FieldValueFromStorage(type, stored, QTimeZone::systemTimeZone());
}

QVariant FieldValueFromStorage(FieldType type, const QVariant &stored, const QTimeZone &zone)
{
    // Every branch keeps the stored value unchanged when it can't be converted, so a wrongly typed
    // value still reaches the field instead of failing the read.
    if (IsNull(stored))
        return QVariant();
    const bool isText = stored.typeId() == QMetaType::QString;
    switch (type) {
    case FieldType::Integer:
        // Example: 3.0 stored in an integer column gives 3, while 3.5 is kept as a double.
        if (IsFloat(stored)) {
            const double d = stored.toDouble();
            return d == std::floor(d) ? QVariant(static_cast<qlonglong>(d)) : stored;
        }
        if (isText) {
            bool ok = false;
            const qlonglong v = stored.toString().trimmed().toLongLong(&ok);
            return ok ? QVariant(v) : stored;
        }
        // Any other stored type goes through toLongLong.
        return QVariant(stored.toLongLong());
    case FieldType::Float:
        if (isText) {
            const auto v = ParseFloat(stored.toString());
            return v ? QVariant(*v) : stored;
        }
        return IsNumber(stored) ? QVariant(stored.toDouble()) : stored;
    case FieldType::Boolean:
        if (isText) {
            const auto v = ParseBool(stored.toString());
            return v ? QVariant(*v) : stored;
        }
        // Any non-zero number is true.
        return IsNumber(stored) ? QVariant(stored.toDouble() != 0) : stored;
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Time:
        if (isText) {
            const auto dt = ParseDateTimeText(stored.toString(), zone);
            return dt ? QVariant(Normalise(type, *dt, zone)) : stored;
        }
        // A number is taken as a day number counted from day zero.
        return IsNumber(stored) ? QVariant(Normalise(type, FromDayNumber(stored.toDouble(), zone), zone)) : stored;
    case FieldType::String:
        // A float shown in a text column uses the same fifteen-digit form as FloatText.
        if (IsFloat(stored))
            return FloatText(stored.toDouble());
        return stored.toString();
    case FieldType::Blob:
    case FieldType::Unknown:
        return stored;
    }
    return stored;
}

namespace {

// A date-time text of digits and separators, as the program stores them, read from its bytes as
// its date and wall-clock time; nothing for any other text.
std::optional<std::pair<QDate, QTime>> StoredWallClock(FieldType type, std::string_view utf8)
{
    // Only texts that trimming would not change, with no control characters and no bytes of 0x80
    // or above, are parsed straight from their bytes. Any other text takes the QString path, where
    // it is trimmed first.
    const bool dateTime = type == FieldType::DateTime || type == FieldType::Date || type == FieldType::Time;
    if (!dateTime || utf8.empty() || utf8.front() <= ' ' || utf8.back() <= ' ' ||
        !std::all_of(utf8.begin(), utf8.end(), [](char c) { return c > ' ' || c == ' '; }) ||
        !std::none_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    const auto parts = ParseTrimmedDateTime(AsciiUnits{utf8});
    if (!parts)
        return std::nullopt;
    // A Date field drops the time and a Time field moves to day zero, as Normalise does.
    if (type == FieldType::Date)
        return std::pair(parts->first, QTime(0, 0));
    if (type == FieldType::Time)
        return std::pair(kDayZero, parts->second);
    return parts;
}

std::optional<QDateTime> StoredDateTime(FieldType type, std::string_view utf8, const QTimeZone &zone)
{
    if (const auto at = StoredWallClock(type, utf8))
        return WallClockDateTime(at->first, at->second, zone);
    return std::nullopt;
}

} // namespace

QVariant FieldValueFromText(FieldType type, std::string_view utf8, const QTimeZone &zone)
{
    // Date-time texts in the stored form skip the UTF-8 decoding; everything else is decoded
    // first.
    if (std::optional<QDateTime> stored = StoredDateTime(type, utf8, zone))
        return *stored;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // A string column keeps its decoded text as is.
    if (type == FieldType::String)
        return text;
    return FieldValueFromStorage(type, text, zone);
}

QVariant FieldValueFromText(FieldType type, std::string_view utf8)
{
    return FieldValueFromText(type, utf8, QTimeZone::systemTimeZone());
}

DatasetCell FieldCellFromText(FieldType type, std::string_view utf8, const QTimeZone &zone)
{
    // A stored date-time becomes a wall-clock cell when WallClock::Of accepts its date and time,
    // which leaves the zone to be applied when Value() is read. Otherwise it becomes a date-time
    // cell made in zone now.
    if (const auto stored = StoredWallClock(type, utf8)) {
        if (const std::optional<WallClock> at = WallClock::Of(stored->first, stored->second))
            return DatasetCell::WallClockCell(*at);
        return DatasetCell::DateTime(WallClockDateTime(stored->first, stored->second, zone));
    }
    return DatasetCell(FieldValueFromText(type, utf8, zone));
}

namespace {

// A date-time in the text form its column stores: date, time, or both.
QString SqlDateTimeText(FieldType type, const QDateTime &dt)
{
    if (type == FieldType::Date)
        return dt.toString(QLatin1String(kSqlDateFormat));
    if (type == FieldType::Time)
        return dt.toString(QLatin1String(kSqlTimeFormat));
    return dt.toString(QLatin1String(kSqlDateTimeFormat));
}

} // namespace

QVariant FieldValueToStorage(FieldType type, const QVariant &value)
{
    if (IsNull(value))
        return QVariant();
    // A date-time is written as the text form of the column's type, and a boolean as 1 or 0; other
    // values go as they are.
    if (value.typeId() == QMetaType::QDateTime)
        return SqlDateTimeText(type, value.toDateTime());
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return value;
}

QVariant ConvertToFieldType(FieldType type, const QString &fieldName, const QVariant &value)
{
    Q_UNUSED(fieldName);
    if (IsNull(value))
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    // Blank text in a non-text field is taken as null rather than refused.
    if (isText && type != FieldType::String && type != FieldType::Unknown && value.toString().trimmed().isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::String:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QLatin1String(kSqlDateTimeFormat));
        // Booleans become the words "True" and "False", which ParseBool does not read back.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (IsFloat(value))
            return FloatText(value.toDouble());
        return value.toString();
    case FieldType::Integer:
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1LL : 0LL);
        // Floats are rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (IsFloat(value))
            return QVariant(static_cast<qlonglong>(std::llround(value.toDouble())));
        if (IsNumber(value))
            return QVariant(value.toLongLong());
        {
            bool ok = false;
            const qlonglong v = value.toString().trimmed().toLongLong(&ok);
            // Text that is not a whole integer, such as "2.5", is reported through ThrowNotValid.
            if (!ok)
                ThrowNotValid<DatabaseError>(value.toString(), QStringLiteral("integer value"));
            return QVariant(v);
        }
    case FieldType::Float:
        // A boolean counts as 1.0 or 0.0.
        if (IsNumber(value) || value.typeId() == QMetaType::Bool)
            return QVariant(value.toDouble());
        if (const auto v = ParseFloat(value.toString()))
            return QVariant(*v);
        ThrowNotValid<DatabaseError>(value.toString(), QStringLiteral("floating point value"));
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (IsNumber(value))
            return QVariant(value.toDouble() != 0);
        if (const auto v = ParseBool(value.toString()))
            return QVariant(*v);
        ThrowNotValid<DatabaseError>(value.toString(), QStringLiteral("boolean value"));
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Time: {
        // A value read from the field is already in its form: no need to ask for the zone, which
        // costs a look at the system's settings, for every row that reads one.
        if (value.typeId() == QMetaType::QDateTime && IsInFieldForm(type, value.toDateTime()))
            return value;
        // Every other path builds a new wall-clock date-time, which needs the zone.
        const QTimeZone zone = QTimeZone::systemTimeZone();
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            return Normalise(type, value.toDateTime(), zone);
        case QMetaType::QDate:
            return WallClockDateTime(value.toDate(), QTime(0, 0), zone);
        case QMetaType::QTime:
            return WallClockDateTime(kDayZero, value.toTime(), zone);
        default:
            break;
        }
        // A number is a day number from day zero, as in FieldValueFromStorage.
        if (IsNumber(value))
            return Normalise(type, FromDayNumber(value.toDouble(), zone), zone);
        if (const auto dt = ParseDateTimeText(value.toString(), zone))
            return Normalise(type, *dt, zone);
        ThrowNotValid<DatabaseError>(value.toString(), QStringLiteral("date and time"));
    }
    case FieldType::Blob:
        // A blob takes the byte form of whatever value was given.
        return value.toByteArray();
    case FieldType::Unknown:
        return value;
    }
    return value;
}

QString FieldValueText(FieldType type, const QVariant &value)
{
    if (IsNull(value))
        return QString();
    // Unlike the String branch of ConvertToFieldType, a date-time is formatted by the field's own
    // type, so a Date field shows only its date.
    if (value.typeId() == QMetaType::QDateTime)
        return SqlDateTimeText(type, value.toDateTime());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (IsFloat(value))
        return FloatText(value.toDouble());
    return value.toString();
}

// --- Field

Field::Field(Dataset *dataset, QString name, FieldKind kind, FieldType type)
    : dataset_(dataset), name_(std::move(name)), kind_(kind), type_(type)
{
}

QVariant Field::Value() const
{
    dataset_->CheckActive();
    const Dataset::Row *row = dataset_->ActiveRow();
    // With no active row, as on an empty dataset, the value is null.
    if (!row)
        return QVariant();
    return dataset_->RowValue(*row, *this);
}

bool Field::IsNull() const
{
    return vmk::IsNull(Value());
}

QString Field::AsString() const
{
    return FieldValueText(type_, Value());
}

qlonglong Field::AsLargeInt() const
{
    const QVariant v = Value();
    // Null reads as 0 rather than failing the conversion.
    if (vmk::IsNull(v))
        return 0;
    return ConvertToFieldType(FieldType::Integer, name_, v).toLongLong();
}

int Field::AsInteger() const
{
    // Goes through AsLargeInt, so null gives 0 and text that is not an integer is rejected there.
    return static_cast<int>(AsLargeInt());
}

double Field::AsFloat() const
{
    const QVariant v = Value();
    if (vmk::IsNull(v))
        return 0.0;
    // A date-time gives its day number: 1899-12-31 06:00 gives 1.25.
    if (v.typeId() == QMetaType::QDateTime)
        return ToDayNumber(v.toDateTime());
    return ConvertToFieldType(FieldType::Float, name_, v).toDouble();
}

bool Field::AsBoolean() const
{
    const QVariant v = Value();
    if (vmk::IsNull(v))
        return false;
    return ConvertToFieldType(FieldType::Boolean, name_, v).toBool();
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    if (vmk::IsNull(v))
        return QDateTime();
    return ConvertToFieldType(FieldType::DateTime, name_, v).toDateTime();
}

std::optional<WallClock> Field::AsWallClock() const
{
    dataset_->CheckActive();
    const Dataset::Row *row = dataset_->ActiveRow();
    // A wall-clock cell is read straight from the row without building a date-time in a zone.
    // Lookup fields, fields without a slot and other cells go through AsDateTime.
    if (row && kind_ != FieldKind::Lookup && slot_ >= 0)
        if (const std::optional<WallClock> clock = row->values.WallClockAt(static_cast<size_t>(slot_)))
            return clock;
    const QDateTime value = AsDateTime();
    return WallClock::Of(value.date(), value.time());
}

void Field::SetValue(const QVariant &value)
{
    dataset_->CheckActive();
    const DataSetState state = dataset_->State();
    const bool editing = state == DataSetState::Edit || state == DataSetState::Insert;
    // Lookup fields are refused in every state.
    if (kind_ == FieldKind::Lookup)
        throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(name_));
    // Outside an edit, only a calculated field written during OnCalcFields is accepted.
    if (!editing && !(state == DataSetState::CalcFields && kind_ == FieldKind::Calculated))
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    Dataset::Row *row = dataset_->ActiveRowForWrite();
    if (!row)
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // A value that doesn't fit the type is rejected here, before the row is touched.
    QVariant converted = ConvertToFieldType(type_, name_, value);
    if (type_ == FieldType::String && converted.isValid() && !converted.isNull())
        converted = DropControlCharacters(converted.toString(), kStoredTextControls);
    if (type_ == FieldType::String && size_ > 0 && converted.toString().size() > size_)
        converted = converted.toString().left(size_);
    row->values.Set(static_cast<size_t>(slot_), converted);
    // Only edits notify the dataset, so values set by OnCalcFields neither mark the row modified
    // nor start another calculation.
    if (editing)
        dataset_->FieldChanged(*this);
}

} // namespace vmk
