#include "data/wall_clock.h"

#include <limits>

namespace vmk {

std::optional<WallClock> WallClock::Of(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 day = date.toJulianDay();
    if (day < std::numeric_limits<qint32>::min() || day > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return WallClock{static_cast<qint32>(day), time.msecsSinceStartOfDay()};
}

QDateTime WallClockDateTime(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    QDateTime dt(date, time, zone);
    if (!date.isValid() || !time.isValid() || (dt.isValid() && dt.date() == date && dt.time() == time))
        return dt;
    // The wall-clock time does not exist locally (the hour skipped when summer time starts):
    // keep it, at the offset the zone had the day before.
    return QDateTime(date, time, Qt::OffsetFromUTC, QDateTime(date.addDays(-1), time, zone).offsetFromUtc());
}

QDateTime WallClockDateTime(const QDate &date, const QTime &time)
{
    return WallClockDateTime(date, time, QTimeZone::systemTimeZone());
}

} // namespace vmk
