#pragma once

// Date and time texts in the format letters of the program's settings (TFormatSettings):
//   c  short date, then a blank and the long time unless the time is midnight
//   d dd ddd dddd ddddd dddddd   day, two-digit day, short and long day name, short and long date
//   m mm mmm mmmm   month, two-digit month, short and long month name (minutes right after h)
//   yy yyyy   two- and four-digit year;  h hh n nn s ss z zzz   time parts
//   t tt   short and long time;  am/pm a/p ampm   twelve-hour clock
//   /  the date separator;  :  the time separator;  '...' "..."  literal text
// Letters are case-insensitive; any other character stands for itself.

#include "core/globals.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vmk {

QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings = FormatSettings);
// The "c" form: short date, and the long time when the time is not midnight.
QString DateTimeToStr(const QDateTime &value, const TFormatSettings &settings = FormatSettings);
QString DateToStr(const QDate &value, const TFormatSettings &settings = FormatSettings);
QString TimeToStr(const QTime &value, const TFormatSettings &settings = FormatSettings);

// Reads a date in the order of the short date format (year, month, day in any order) with the
// date separator between the numbers; blanks around it are allowed. A year of one or two digits
// lies within 50 years before the current one and 49 after. Two numbers are month and day of
// the current year.
bool TryStrToDate(const QString &text, QDate &value, const TFormatSettings &settings = FormatSettings);
// The same with a year of one or two digits read as a year of the century that starts at
// centuryStart (2000: "99" is 2099): for dates whose short year has a fixed century, such as a
// meter's.
bool TryStrToDateInCentury(const QString &text, int centuryStart, QDate &value,
                           const TFormatSettings &settings = FormatSettings);
// Hours and minutes, optional seconds and milliseconds, with the time separator, and an optional
// AM/PM suffix.
bool TryStrToTime(const QString &text, QTime &value, const TFormatSettings &settings = FormatSettings);
// A date, optionally followed by a blank and a time.
bool TryStrToDateTime(const QString &text, QDateTime &value, const TFormatSettings &settings = FormatSettings);

} // namespace vmk
