#pragma once

// A stored date and wall-clock time, and the local date-time it stands for. Stored readings keep
// their date and time as the meter showed them; the local date-time is made only when one is
// asked for.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace vmk {

// A stored date and wall-clock time, without a zone: what a read keeps of a stored date-time.
// It takes no allocation, orders as the local clock shows, and WallClockDateTime makes the local
// date-time of it when one is asked for.
struct WallClock {
    qint32 day = 0;   // Julian day
    qint32 msecs = 0; // since midnight

    // Nothing for an invalid date or time, or a date too far off to hold.
    static std::optional<WallClock> Of(const QDate &date, const QTime &time);
    QDate Date() const { return QDate::fromJulianDay(day); }
    QTime Time() const { return QTime::fromMSecsSinceStartOfDay(msecs); }
    // Date and wall-clock time in one number, in their order.
    qint64 Key() const { return qint64(day) * 86400000 + msecs; }
};

static_assert(sizeof(WallClock) == 8, "a wall-clock value fits in a dataset cell");

// The local date-time showing this date and wall-clock time: a date-time in the system's zone
// (zone, looked up once for many values, or looked up here). It keeps its wall-clock time when
// moved by days across a clock change, and its offset is known without asking the system again.
// A time that the local zone skips (the hour lost when summer time starts) is still a valid
// value: it keeps its wall-clock text at the zone's offset of the day before, so stored readings
// never turn invalid or move. Every stored date-time the program reads goes through this.
QDateTime WallClockDateTime(const QDate &date, const QTime &time, const QTimeZone &zone);
QDateTime WallClockDateTime(const QDate &date, const QTime &time);

} // namespace vmk
