#include "data/time_slots.h"

#include "data/dataset_field.h"
#include "data/sqlite_db.h"

#include <sqlcipher/sqlite3.h>

namespace vmk {

const SlotHours kDefaultSlotStarts = {6, 9, 11, 13, 16, 19, 22};

namespace {

int ParseHourText(const QString &digits, const QString &whole)
{
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok || digits.trimmed() != digits)
        throw SlotTextError("'" + whole.toStdString() + "' holds no valid hour");
    return value;
}

} // namespace

int SlotHour(const QString &text)
{
    return ParseHourText(text.size() > 3 ? text.chopped(3) : QString(), text);
}

int SlotHourOrZero(const QString &text)
{
    try {
        return SlotHour(text);
    } catch (const SlotTextError &) {
        return 0;
    }
}

int HourBeforeColon(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return ParseHourText(colon > 0 ? text.left(colon) : QString(), text);
}

int NextHour(int &hour)
{
    hour = hour >= 23 ? 0 : hour + 1;
    return hour;
}

int PrevHour(int &hour)
{
    hour = hour <= 0 ? 23 : hour - 1;
    return hour;
}

QString SlotStartText(int hour)
{
    return QString::number(hour) + QStringLiteral(":00");
}

QString SlotEndText(int hour)
{
    return QString::number(hour) + QStringLiteral(":59");
}

SlotHours SlotEnds(const SlotHours &starts)
{
    SlotHours ends{};
    for (int i = 0; i < kSlotCount; ++i) {
        int end = starts[(i + 1) % kSlotCount];
        ends[i] = PrevHour(end);
    }
    return ends;
}

void PushNeighbourSlots(SlotHours &starts, int k, bool down)
{
    int cur = starts[k];
    for (int step = 1; step < kSlotCount; ++step) {
        if (!down) {
            int &next = starts[(k + step) % kSlotCount];
            const int d = cur - next;
            // Also across midnight: a neighbour up to 11 hours behind counts as reached.
            if (!((d >= 0 && d < 12) || d < -12))
                break;
            cur = NextHour(next);
        } else {
            int &prev = starts[(k - step + kSlotCount) % kSlotCount];
            const int e = prev - cur;
            // The backward walk has no wrap-around case: a negative distance always stops it.
            if (!(e >= 0 && e < 12))
                break;
            cur = PrevHour(prev);
        }
    }
}

int SlotOfHour(int hour, const SlotHours &starts, const SlotHours &ends)
{
    for (int i = 0; i < kSlotCount; ++i) {
        const int s = starts[i];
        const int e = ends[i];
        if ((s <= hour && hour <= e) || (s > e && (hour >= s || hour <= e)))
            return i + 1;
    }
    return kNoSlot;
}

namespace {

constexpr const char kHourFunction[] = "vmk_hour_of_time";

// The hour of a stored time as a reading's field reads it: a time text, a date-time text or a
// day number; -1 for none. A text that is no time is an error, as it is for the field.
void HourOfStoredTime(sqlite3_context *context, int, sqlite3_value **args)
{
    QVariant stored;
    switch (sqlite3_value_type(args[0])) {
    case SQLITE_NULL:
        sqlite3_result_int(context, -1);
        return;
    case SQLITE_INTEGER:
        stored = QVariant(qlonglong(sqlite3_value_int64(args[0])));
        break;
    case SQLITE_FLOAT:
        stored = QVariant(sqlite3_value_double(args[0]));
        break;
    default:
        stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(args[0])),
                                   sqlite3_value_bytes(args[0]));
        break;
    }
    try {
        const QVariant value = FieldValueFromStorage(FieldType::Time, stored);
        const QDateTime time = ConvertToFieldType(FieldType::DateTime, QStringLiteral("fTime"), value).toDateTime();
        sqlite3_result_int(context, time.isValid() ? time.time().hour() : -1);
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void RegisterHourFunction(SqliteDb &db)
{
    // Registering again while a statement of the connection runs answers SQLITE_BUSY; the
    // function is there already then.
    sqlite3_create_function_v2(db.Handle(), kHourFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               HourOfStoredTime, nullptr, nullptr, nullptr);
}

} // namespace

int ReslotPatientReadings(SqliteDb &db, const QVariant &patientId, const SlotHours &starts, const SlotHours &ends)
{
    RegisterHourFunction(db);
    // One slot per hour of the day, and one for a reading without a time, bound as values.
    QString sql = QStringLiteral("UPDATE Result_Log SET fSlotType = CASE %1(fTime)").arg(QLatin1String(kHourFunction));
    QVariantList values;
    for (int hour = -1; hour < 24; ++hour) {
        sql += QStringLiteral(" WHEN %1 THEN ?").arg(hour);
        values << SlotOfHour(hour, starts, ends);
    }
    sql += QStringLiteral(" END WHERE fPatientID = ?");
    values << patientId;
    return db.Exec(sql, values);
}

} // namespace vmk
