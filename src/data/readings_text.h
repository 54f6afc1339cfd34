#pragma once

// Reading the texts of a download: the fields of a record line, dates written as
// year-month-day, and integer values; and writing the date and time texts the database stores.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vmk {

// A meter sends its year with two digits and means a year from 2000 on.
constexpr int kMeterCenturyStart = 2000;

// Fields of a record line: runs of blanks and control characters separate them, a field opened
// by a double quote runs to its closing quote.
QStringList LineFields(const QString &line);

// "year-month-day" with each part read as an integer, keeping its start value when it is not
// one; a text without "-" after its first character keeps all three.
QDate DateOfParts(const QString &text, int year, int month, int day);

// The text as an integer; throws std::runtime_error naming the text when it is not one.
int IntegerOf(const QString &text);

// The texts the database stores for a date ("yyyy-MM-dd"), a time ("hh:mm:ss") and a date-time
// ("yyyy-MM-dd hh:mm:ss", with ".zzz" when asked), the same as the Qt formats of those patterns
// give. Written digit by digit: the import and the transfer form them for every reading.
QString StoredDateText(const QDate &date);
QString StoredTimeText(const QTime &time);
QString StoredDateTimeText(const QDateTime &at, bool milliseconds = false);

} // namespace vmk
