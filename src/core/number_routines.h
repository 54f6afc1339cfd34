#pragma once

// Number, colour and text routines over the program's current format settings
// (FormatSettings, globals.h).

#include <QColor>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace vmk {

// When the decimal separator is "." every "," becomes "." first; then the text must be a
// number written with the current decimal separator (blanks around it, a sign and an exponent
// allowed). On failure value is 0 and the answer false.
bool TryStrToFloatAnySep(const QString &text, float &value);
// Shown numbers pass through here unchanged.
QString DisplayNumberStr(const QString &text);
// As TryStrToFloatAnySep's comma rule, then blanks appended up to four characters.
QString ReportNumberStr(const QString &text);
// Removes every thousand separator and turns the decimal separator into ".", for SQL text.
void NormalizeNumberStr(QString &text);
// Six hexadecimal digits, two each for red, green and blue, give red + green * 256 +
// blue * 65536 (00BBGGRR); anything else gives no colour.
std::optional<uint32_t> HexStrToColor(const QString &text);
// The QColor of a 00BBGGRR value.
QColor ColorFromBgr(uint32_t bgr);
QString IfThenStr(bool flag, const QString &a, const QString &b);
// Blanks and control characters (every character up to U+0020) off both ends, as the program's
// trimming has always done; QString::trimmed would keep most control characters.
QString TrimBlanks(const QString &text);
// Halves away from zero at the given decimal, as the database's number format rounds shown
// values (120.5 -> 121, 6.25 -> 6.3). The statements round with the same arithmetic.
double RoundHalfUp(double value, int decimals);
// value written with the given decimals and decimal separator, rounded as above.
QString FormatRounded(double value, int decimals, QChar decimalSeparator = QLatin1Char('.'));
// Forces the short date format "YY-MM-DD", the date separator "-" and the long date format
// "YYYY-MM-DD" before dates are parsed.
void SetFixedDateFormats();
// Takes the decimal and thousand separators of the given locale into FormatSettings (start-up).
void ReadLocaleNumberSeparators(const QLocale &locale = QLocale::system());

} // namespace vmk
