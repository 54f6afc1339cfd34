#include "data/reading_date_time_text.h"

#include "core/date_format.h"

#include <QTimeZone>

namespace vmk {

namespace {

// "YYYY-MM-DD", put together digit by digit: a list of many thousand rows asks for it on every
// row.
QString OwnDateText(const QDate &date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const int numbers[3] = {date.year(), date.month(), date.day()};
    const int widths[3] = {4, 2, 2};
    QString text(10, QLatin1Char('-'));
    int end = 0;
    for (int part = 0; part < 3; ++part) {
        end += widths[part];
        for (int i = 0, n = numbers[part]; i < widths[part]; ++i, n /= 10)
            text[end - 1 - i] = QLatin1Char(char('0' + n % 10));
        ++end;
    }
    return text;
}

const QDate kDayZero(1899, 12, 30);

} // namespace

ReadingDateTimeText::ReadingDateTimeText(const QString &format, const TFormatSettings &settings)
    : format_(format), settings_(settings)
{
}

QString ReadingDateTimeText::Date(const QDate &date)
{
    if (!settings_)
        return OwnDateText(date);
    if (date != lastDate_ || lastText_.isNull()) {
        lastText_ = FormatDateTime(format_, QDateTime(date, QTime(0, 0)), *settings_);
        lastDate_ = date;
    }
    return lastText_;
}

QString ReadingDateTimeText::DateTime(const WallClock &at) const
{
    if (!settings_)
        return OwnDateText(at.Date());
    // The time stands on its day in UTC: a local date-time would ask for the zone of every
    // reading and give the same text.
    return FormatDateTime(format_, QDateTime(at.Date(), at.Time(), QTimeZone::utc()), *settings_);
}

QString ReadingDateTimeText::Time(const QTime &time)
{
    if (!time.isValid())
        return QString();
    const QChar separator = FormatSettings.TimeSeparator;
    const int parts[] = {time.hour(), time.minute(), time.second()};
    QString text(8, separator);
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = QLatin1Char(char('0' + parts[i] / 10));
        text[3 * i + 1] = QLatin1Char(char('0' + parts[i] % 10));
    }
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
