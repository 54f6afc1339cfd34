/*
 * Formats stored reading dates and times as text, either in the program's stored form or, when a
 * format and settings are given, through FormatDateTime. Date keeps the last date's text, so a run
 * of readings from one day is formatted once. DateTime formats its wall-clock value as UTC, and Of
 * reads a dataset value of several types into a WallClock.
 */
#include "data/reading_date_time_text.h"

#include "core/date_format.h"
#include "data/readings_text.h"

#include <QTimeZone>

namespace vmk {

namespace {

// The day a value that holds only a time is placed on.
const QDate kDayZero(1899, 12, 30);

} // namespace

ReadingDateTimeText::ReadingDateTimeText(const QString &format, const TFormatSettings &settings)
    : format_(format), settings_(settings)
{
}

QString ReadingDateTimeText::Date(const QDate &date)
{
    if (!settings_)
        return StoredDateText(date);
    // The isNull test covers the first call: the default lastDate_ is invalid and could equal an
    // invalid date passed in.
    if (date != lastDate_ || lastText_.isNull()) {
        lastText_ = FormatDateTime(format_, QDateTime(date, QTime(0, 0)), *settings_);
        lastDate_ = date;
    }
    return lastText_;
}

QString ReadingDateTimeText::DateTime(const WallClock &at) const
{
    if (!settings_)
        return StoredDateText(at.Date());
    // The time stands on its day in UTC: a local date-time would ask for the zone of every
    // reading and give the same text.
    return FormatDateTime(format_, QDateTime(at.Date(), at.Time(), QTimeZone::utc()), *settings_);
}

QString ReadingDateTimeText::Time(const QTime &time)
{
    QString text = StoredTimeText(time);
    // Uses the global FormatSettings, not settings_, which lets Time be static.
    if (FormatSettings.TimeSeparator != QLatin1Char(':'))
        text.replace(QLatin1Char(':'), FormatSettings.TimeSeparator);
    return text;
}

std::optional<WallClock> ReadingDateTimeText::Of(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        return WallClock::Of(at.date(), at.time());
    }
    case QMetaType::QDate:
        return WallClock::Of(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return WallClock::Of(kDayZero, value.toTime());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // A "yyyy-MM-dd hh:mm:ss" text gives its date from the first 10 characters and its time
        // from the 8 characters after index 10. A text of 10 characters gives midnight. An
        // unreadable part yields an invalid QDate or QTime, which goes on to WallClock::Of.
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time =
            text.size() > 10 ? QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss")) : QTime(0, 0);
        return WallClock::Of(date, time);
    }
    default:
        return std::nullopt;
    }
}

} // namespace vmk
