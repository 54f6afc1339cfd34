/*
 * Formats and parses date and time text by the format letters of a TFormatSettings. Formatter
 * walks the format once: it copies quoted text, groups each run of one letter into a token, and
 * expands tokens that name another setting up to two levels deep. Whether hours use the
 * twelve-hour clock is decided for the whole format before the walk. Parsing splits the text on
 * the separator into numbers of one to four digits and assigns them in the year/month/day order of
 * the short date format. Short years are completed from the clock's year or from a given century.
 */
#include "core/date_format.h"

#include "core/clock.h"

#include <QStringList>

namespace vmk {

namespace {

// Pads with zeros on the left to at least the given number of digits but never cuts a longer
// number: Number(5, 2) is "05" and Number(123, 2) is "123".
QString Number(int value, int digits)
{
    return QString::number(value).rightJustified(digits, '0');
}

// Compares only the slice that starts at 'at'; near the end mid returns a shorter slice, which
// cannot equal the word.
bool StartsWithNoCase(const QString &format, int at, const char *word)
{
    return format.mid(at, static_cast<int>(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Quoted text is skipped so that a literal "am/pm" does not switch the hours, and an unclosed
// quote ends the search with false.
bool UsesTwelveHourClock(const QString &format)
{
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == '\'' || c == '"') {
            const int close = format.indexOf(c, i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
                   StartsWithNoCase(format, i, "ampm")) {
            return true;
        }
    }
    return false;
}

class Formatter {
public:
    Formatter(const QDateTime &value, const TFormatSettings &settings)
        : date_(value.date()), time_(value.time()), s_(settings)
    {
    }

    void Append(const QString &format, int level)
    {
        // A format that names another one ("c", "ddddd", "t") is expanded only two levels deep,
        // so settings that name each other cannot recurse for ever.
        if (level > 2)
            return;
        const bool twelve = UsesTwelveHourClock(format);
        QChar last;
        for (int i = 0; i < format.size();) {
            const QChar c = format[i];
            if (c == '\'' || c == '"') {
                const int close = format.indexOf(c, i + 1);
                const int end = close < 0 ? format.size() : close;
                out_ += format.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (c == 'a' || c == 'A') {
                i += AppendAmPm(format, i);
                // Resets last, so an m that follows an am/pm marker is read as a month.
                last = QChar();
                continue;
            }
            // Counts the run of one letter regardless of case, so "yyyy" gives count 4 and "Hh"
            // gives count 2.
            int count = 1;
            while (i + count < format.size() && format[i + count].toUpper() == c.toUpper())
                ++count;
            QChar token = c.toUpper();
            // An m right after an h means minutes. In "hh:mm" the ':' is not a letter, so last is
            // still 'H' and "mm" becomes minutes; in "mm/dd" it stays the month.
            if (token == 'M' && last == 'H')
                token = 'N';
            if (token.isLetter())
                last = token;
            AppendToken(token, c, count, twelve, level);
            i += count;
        }
    }

    const QString &Text() const { return out_; }

private:
    // Returns how many characters it consumed; a lone 'a' that starts no marker is copied as
    // itself.
    int AppendAmPm(const QString &format, int i)
    {
        const bool pm = time_.hour() >= 12;
        if (StartsWithNoCase(format, i, "am/pm")) {
            // The case of the marker's first letter decides the output case: "am/pm" gives "pm"
            // and "AM/PM" gives "PM".
            const bool lower = format[i] == 'a';
            const QString word = pm ? "PM" : "AM";
            out_ += lower ? word.toLower() : word;
            return 5;
        }
        if (StartsWithNoCase(format, i, "a/p")) {
            const QString letter = pm ? "P" : "A";
            out_ += format[i] == 'a' ? letter.toLower() : letter;
            return 3;
        }
        if (StartsWithNoCase(format, i, "ampm")) {
            // ampm uses the settings' own strings exactly as they are, whatever the marker's case.
            out_ += pm ? s_.TimePMString : s_.TimeAMString;
            return 4;
        }
        out_ += format[i];
        return 1;
    }

    void AppendToken(QChar token, QChar original, int count, bool twelve, int level)
    {
        switch (token.unicode()) {
        case 'Y':
            // A count of 1 or 2 prints the year modulo 100 in two digits; 3 or more prints four
            // digits.
            out_ += count <= 2 ? Number(date_.year() % 100, 2) : Number(date_.year(), 4);
            break;
        case 'M':
            AppendMonth(count);
            break;
        case 'D':
            AppendDay(count, level);
            break;
        case 'H': {
            int hour = time_.hour();
            if (twelve) {
                // Under a twelve-hour format, hour 0 prints as 12 and hour 13 prints as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out_ += Number(hour, count >= 2 ? 2 : 1);
            break;
        }
        case 'N':
            out_ += Number(time_.minute(), count >= 2 ? 2 : 1);
            break;
        case 'S':
            out_ += Number(time_.second(), count >= 2 ? 2 : 1);
            break;
        case 'Z':
            // z and zz print the milliseconds unpadded; zzz and longer pad them to three digits.
            out_ += Number(time_.msec(), count >= 3 ? 3 : 1);
            break;
        case 'T':
            Append(count == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, level + 1);
            break;
        case 'C':
            Append(s_.ShortDateFormat, level + 1);
            // c adds the long time only when the hour, minute or second is non-zero; milliseconds
            // alone do not count.
            if (time_.hour() != 0 || time_.minute() != 0 || time_.second() != 0) {
                out_ += ' ';
                Append(s_.LongTimeFormat, level + 1);
            }
            break;
        case '/':
            // Each '/' or ':' becomes the configured separator, once per character of the run.
            out_ += QString(s_.DateSeparator).repeated(count);
            break;
        case ':':
            out_ += QString(s_.TimeSeparator).repeated(count);
            break;
        default:
            // Any other character, digits included, is repeated as the run's first character, so
            // "xX" gives "xx".
            out_ += QString(original).repeated(count);
            break;
        }
    }

    void AppendMonth(int count)
    {
        const int m = date_.month();
        // m and mm print the number. mmm and longer print a name, and print nothing when the month
        // is outside 1..12, as for an invalid date.
        if (count <= 2)
            out_ += Number(m, count);
        else if (m >= 1 && m <= 12)
            out_ += count == 3 ? s_.ShortMonthNames[m - 1] : s_.LongMonthNames[m - 1];
    }

    void AppendDay(int count, int level)
    {
        // dayOfWeek runs from Monday 1 to Sunday 7; modulo 7 turns Sunday into 0 to index name
        // lists that begin with Sunday.
        const int weekday = date_.dayOfWeek() % 7; // Sunday first
        switch (count) {
        case 1:
        case 2:
            out_ += Number(date_.day(), count);
            break;
        case 3:
            out_ += date_.isValid() ? s_.ShortDayNames[weekday] : QString();
            break;
        case 4:
            out_ += date_.isValid() ? s_.LongDayNames[weekday] : QString();
            break;
        case 5:
            Append(s_.ShortDateFormat, level + 1);
            break;
        // Six or more d's print the long date.
        default:
            Append(s_.LongDateFormat, level + 1);
            break;
        }
    }

    QDate date_;
    QTime time_;
    const TFormatSettings &s_;
    QString out_;
};

// The order in which the short date format names year, month and day.
QString DateOrder(const QString &shortFormat)
{
    // For example, "dd/MM/yyyy" gives "DMY"; a format that lacks any of the three letters falls
    // back to "MDY".
    QString order;
    for (const QChar c : shortFormat) {
        const QChar u = c.toUpper();
        if ((u == 'Y' || u == 'M' || u == 'D') && !order.contains(u))
            order += u;
    }
    return order.size() == 3 ? order : QStringLiteral("MDY");
}

bool ParseNumbers(const QString &text, QChar separator, QList<int> &numbers, QList<int> &widths)
{
    // Each part must be one to four ASCII digits, so an empty part from a doubled or trailing
    // separator rejects the whole text. Results are appended, so callers pass empty lists.
    const QStringList parts = text.split(separator);
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 4)
            return false;
        for (const QChar c : part)
            if (c < '0' || c > '9')
                return false;
        numbers << part.toInt();
        widths << static_cast<int>(part.size());
    }
    return true;
}

int CenturyYear(int year)
{
    // Maps a short year into the 100 years that start 50 before the clock's year. With the clock
    // at 2030 the base is 1980, "85" stays 1985 and "75" becomes 2075.
    const int centuryBase = ClockNow().date().year() - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase)
        year += 100;
    return year;
}

} // namespace

QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings)
{
    Formatter f(value, settings);
    // An empty format means "c".
    f.Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return f.Text();
}

QString DateTimeToStr(const QDateTime &value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

QString DateToStr(const QDate &value, const TFormatSettings &settings)
{
    return FormatDateTime(settings.ShortDateFormat, QDateTime(value, QTime(0, 0)), settings);
}

QString TimeToStr(const QTime &value, const TFormatSettings &settings)
{
    return FormatDateTime(settings.LongTimeFormat, QDateTime(QDate(1899, 12, 30), value), settings);
}

namespace {

// centuryStart < 0: a short year lies in the window around today.
bool ParseDate(const QString &text, QDate &value, const TFormatSettings &settings, int centuryStart)
{
    QList<int> numbers, widths;
    if (!ParseNumbers(text.trimmed(), settings.DateSeparator, numbers, widths))
        return false;
    // yearWidth starts at 4, so the two-number form keeps the clock's year unchanged.
    int year = 0, month = 0, day = 0, yearWidth = 4;
    const QString order = DateOrder(settings.ShortDateFormat);
    if (numbers.size() == 3) {
        for (int k = 0; k < 3; ++k) {
            if (order[k] == 'Y') {
                year = numbers[k];
                yearWidth = widths[k];
            } else if (order[k] == 'M') {
                month = numbers[k];
            } else {
                day = numbers[k];
            }
        }
    } else if (numbers.size() == 2) {
        year = ClockNow().date().year();
        // With two numbers, only the relative order of D and M matters: under "DMY", "5/3" is day
        // 5 of month 3.
        const bool dayFirst = order.indexOf('D') < order.indexOf('M');
        month = numbers[dayFirst ? 1 : 0];
        day = numbers[dayFirst ? 0 : 1];
    } else {
        return false;
    }
    // A one- or two-digit year is completed here; with centuryStart 2000, "99" gives 2099.
    if (yearWidth <= 2)
        year = centuryStart < 0 ? CenturyYear(year) : centuryStart + year % 100;
    const QDate date(year, month, day);
    // QDate rejects impossible days such as day 31 of month 4, and years below 1 are refused as
    // well.
    if (!date.isValid() || year < 1)
        return false;
    value = date;
    return true;
}

} // namespace

bool TryStrToDate(const QString &text, QDate &value, const TFormatSettings &settings)
{
    return ParseDate(text, value, settings, -1);
}

bool TryStrToDateInCentury(const QString &text, int centuryStart, QDate &value, const TFormatSettings &settings)
{
    return ParseDate(text, value, settings, centuryStart);
}

bool TryStrToTime(const QString &text, QTime &value, const TFormatSettings &settings)
{
    QString t = text.trimmed();
    int pmShift = -1;
    // The settings' own markers are tried before plain AM and PM, and the first match is removed
    // together with the blanks before it.
    for (const auto &[suffix, shift] :
         {std::pair<QString, int>{settings.TimeAMString, 0}, std::pair<QString, int>{settings.TimePMString, 12},
          std::pair<QString, int>{"AM", 0}, std::pair<QString, int>{"PM", 12}}) {
        if (!suffix.isEmpty() && t.endsWith(suffix, Qt::CaseInsensitive)) {
            pmShift = shift;
            t = t.left(t.size() - suffix.size()).trimmed();
            break;
        }
    }
    int msec = 0;
    // Text after the first '.' is the milliseconds and must be one to three digits with no sign.
    const int dot = t.indexOf('.');
    if (dot >= 0) {
        bool ok = false;
        const QString ms = t.mid(dot + 1);
        msec = ms.toInt(&ok);
        if (!ok || ms.isEmpty() || ms.size() > 3 || ms.startsWith('+') || ms.startsWith('-'))
            return false;
        t = t.left(dot);
    }
    QList<int> numbers, widths;
    // Hours and minutes are required; seconds are optional.
    if (!ParseNumbers(t, settings.TimeSeparator, numbers, widths) || numbers.size() < 2 || numbers.size() > 3)
        return false;
    int hour = numbers[0];
    // With a marker the hour must be 1..12, so "12 AM" becomes 0, "12 PM" becomes 12 and "1 PM"
    // becomes 13. Without a marker, QTime accepts only 0..23.
    if (pmShift >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + pmShift;
    }
    const QTime time(hour, numbers[1], numbers.size() == 3 ? numbers[2] : 0, msec);
    if (!time.isValid())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const QString &text, QDateTime &value, const TFormatSettings &settings)
{
    const QString t = text.trimmed();
    // Splits at the first blank only, so the time part may still hold a blank before its AM/PM
    // marker.
    const int blank = t.indexOf(' ');
    QDate date;
    if (!TryStrToDate(blank < 0 ? t : t.left(blank), date, settings))
        return false;
    // A date with no time part gives midnight.
    QTime time(0, 0);
    if (blank >= 0 && !TryStrToTime(t.mid(blank + 1), time, settings))
        return false;
    value = QDateTime(date, time);
    return true;
}

} // namespace vmk
