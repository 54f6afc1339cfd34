#pragma once

// Database field values as text and as integers.

#include <QString>
#include <QVariant>

namespace vmk {

// Null (or invalid) gives ""; a date-time, date or time gives DateTimeToStr of it (a time alone
// stands on the day 1899-12-30); text gives the text without surrounding blanks; a Boolean gives
// "True" or "False"; a number its shortest text with the current decimal separator.
QString VariantToStr(const QVariant &value);
// Null gives 0; whole numbers their value, other numbers rounded half to even; text holding a
// number its value; anything that is no number 0.
int VariantToInt(const QVariant &value);

} // namespace vmk
