/*
 * Reads the fields, dates and integers of downloaded record lines, and writes the date and time
 * texts the database stores. The writers check that the year has four digits and that the time is
 * valid, and otherwise fall back to the Qt pattern. In the usual case they size a string to its
 * exact length and fill it through the Put helpers. Each helper returns the position just past
 * what it wrote, so the calls chain.
 */
#include "data/readings_text.h"

#include "core/not_valid_error.h"

namespace vmk {

namespace {

// Years the four-digit pattern writes without a sign or a fifth digit.
bool HasFourDigitYear(const QDate &date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// Writes from the last digit back to the first, zero-padded to width: 7 with width 2 gives "07".
// Callers pass values that fit the width.
char16_t *PutDigits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    return out + width;
}

char16_t *PutDate(char16_t *out, const QDate &date)
{
    out = PutDigits(out, date.year(), 4);
    *out++ = u'-';
    out = PutDigits(out, date.month(), 2);
    *out++ = u'-';
    return PutDigits(out, date.day(), 2);
}

char16_t *PutTime(char16_t *out, const QTime &time)
{
    out = PutDigits(out, time.hour(), 2);
    *out++ = u':';
    out = PutDigits(out, time.minute(), 2);
    *out++ = u':';
    return PutDigits(out, time.second(), 2);
}

// Gives the string's own buffer, so the Put helpers fill the uninitialized text in place.
char16_t *Begin(QString &text)
{
    return reinterpret_cast<char16_t *>(text.data());
}

} // namespace

QStringList LineFields(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    const qsizetype n = line.size();
    while (at < n) {
        // Skips every character at or below the space, which covers control characters as well as
        // blanks.
        while (at < n && line[at] <= QLatin1Char(' '))
            ++at;
        if (at >= n)
            break;
        if (line[at] == QLatin1Char('"')) {
            // A quote that never closes takes the rest of the line, so a line that is only a quote
            // gives one empty field.
            const qsizetype close = line.indexOf(QLatin1Char('"'), at + 1);
            const qsizetype end = close < 0 ? n : close;
            fields << line.mid(at + 1, end - at - 1);
            at = end + 1;
        } else {
            qsizetype end = at;
            while (end < n && line[end] > QLatin1Char(' '))
                ++end;
            fields << line.mid(at, end - at);
            at = end;
        }
    }
    return fields;
}

QDate DateOfParts(const QString &text, int year, int month, int day)
{
    const QString t = text.trimmed();
    // The search starts at 1, so a leading minus sign of the year is not taken as the separator.
    const qsizetype first = t.indexOf(QLatin1Char('-'), 1);
    bool ok = false;
    if (first > 0) {
        if (const int y = t.left(first).toInt(&ok); ok)
            year = y;
        const QString rest = t.mid(first + 1);
        const qsizetype second = rest.indexOf(QLatin1Char('-'), 1);
        // With one "-" only, as in "7-3", the year becomes 7 while the month and day keep their
        // start values.
        if (second > 0) {
            if (const int m = rest.left(second).toInt(&ok); ok)
                month = m;
            if (const int d = rest.mid(second + 1).toInt(&ok); ok)
                day = d;
        }
    }
    return QDate(year, month, day);
}

int IntegerOf(const QString &text)
{
    bool ok = false;
    // The text is trimmed first, so blanks around the digits are accepted.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        ThrowNotValid(text, QStringLiteral("integer value"));
    return value;
}

QString StoredDateText(const QDate &date)
{
    // This covers an invalid date or a year outside 1 to 9999, which the digit writer cannot give
    // in four places.
    if (!HasFourDigitYear(date))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, Qt::Uninitialized);
    PutDate(Begin(text), date);
    return text;
}

QString StoredTimeText(const QTime &time)
{
    if (!time.isValid())
        return time.toString(QStringLiteral("hh:mm:ss"));
    QString text(8, Qt::Uninitialized);
    PutTime(Begin(text), time);
    return text;
}

QString StoredDateTimeText(const QDateTime &at, bool milliseconds)
{
    const QDate date = at.date();
    const QTime time = at.time();
    if (!HasFourDigitYear(date) || !time.isValid())
        return at.toString(milliseconds ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                        : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // 10 date characters, a space and 8 time characters make 19, and ".zzz" adds 4 to make 23.
    QString text(milliseconds ? 23 : 19, Qt::Uninitialized);
    char16_t *out = PutDate(Begin(text), date);
    *out++ = u' ';
    out = PutTime(out, time);
    if (milliseconds) {
        *out++ = u'.';
        // Milliseconds run from 0 to 999, so 5 becomes "005".
        PutDigits(out, time.msec(), 3);
    }
    return text;
}

} // namespace vmk
