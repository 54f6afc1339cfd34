#pragma once

// Reading the texts of a download: the fields of a record line, dates written as
// year-month-day, and integer values.

#include <QDate>
#include <QString>
#include <QStringList>

namespace vmk {

// Fields of a record line: runs of blanks and control characters separate them, a field opened
// by a double quote runs to its closing quote.
QStringList LineFields(const QString &line);

// "year-month-day" with each part read as an integer, keeping its start value when it is not
// one; a text without "-" after its first character keeps all three.
QDate DateOfParts(const QString &text, int year, int month, int day);

// The text as an integer; throws std::runtime_error naming the text when it is not one.
int IntegerOf(const QString &text);

} // namespace vmk
