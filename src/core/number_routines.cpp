/*
 * Converts between number text and values under the separators in FormatSettings, and adds colour
 * and date-format helpers. TryStrToFloatAnySep first turns commas into points when the point is
 * the decimal separator. CanonicalNumber then checks the text by hand and rewrites it with "." so
 * the C locale parser can read it. ReadLocaleNumberSeparators and SetFixedDateFormats write
 * FormatSettings, which the parse and NormalizeNumberStr read, so they belong at start-up before
 * any conversion.
 */
#include "core/number_routines.h"

#include "core/globals.h"

#include <cmath>
#include <limits>

namespace vmk {

namespace {

bool IsDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(QChar c)
{
    // Every character up to U+0020 counts as blank, control characters included.
    return c.unicode() <= 0x20;
}

// A plain number with the current decimal separator, rewritten with "." for the C parser.
std::optional<QString> CanonicalNumber(const QString &text)
{
    // Example with "," as decimal separator: " -12,5e3 " trims to "-12,5e3" and becomes "-12.5e3".
    // Under the same setting "1.5" fails, because "." is not the separator and is left unread.
    const QString t = TrimBlanks(text);
    QString out;
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        out += t[i++];
    int digits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        out += t[i++];
        ++digits;
    }
    if (i < t.size() && t[i] == FormatSettings.DecimalSeparator) {
        out += '.';
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            out += t[i++];
            ++digits;
        }
    }
    // Digits before and after the separator are counted together, so ".5" and "5." pass but a lone
    // sign or separator does not.
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            out += t[i++];
        int expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) {
            out += t[i++];
            ++expDigits;
        }
        // An "e" with no exponent digits after it, as in "3e", rejects the whole text.
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    return out;
}

QString CommasToPointWhenPointIsDecimal(const QString &text)
{
    QString t = text;
    // With "." as separator, "1,5" reads as 1.5; with "," as separator the text is left as it is.
    if (FormatSettings.DecimalSeparator == '.' && t.contains(','))
        t.replace(',', '.');
    return t;
}

int HexValue(QChar c)
{
    if (IsDigit(c))
        return c.unicode() - '0';
    const QChar u = c.toUpper();
    if (u >= 'A' && u <= 'F')
        return u.unicode() - 'A' + 10;
    return -1;
}

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0, end = text.size();
    while (first < end && IsBlank(text[first]))
        ++first;
    while (end > first && IsBlank(text[end - 1]))
        --end;
    return text.mid(first, end - first);
}

double RoundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Rounding the magnitude makes halves go away from zero: -2.5 at 0 decimals gives floor(3.0) =
    // 3, then -3.
    const double scaled = std::floor(std::fabs(value) * scale + 0.5) / scale;
    return value < 0 ? -scaled : scaled;
}

QString FormatRounded(double value, int decimals, QChar decimalSeparator)
{
    QString text = QString::number(RoundHalfUp(value, decimals), 'f', decimals);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

bool TryStrToFloatAnySep(const QString &text, float &value)
{
    value = 0;
    const auto canonical = CanonicalNumber(CommasToPointWhenPointIsDecimal(text));
    if (!canonical)
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(*canonical, &ok);
    // Values beyond the float range, such as "1e39", are refused instead of becoming infinity;
    // values inside the range narrow to the nearest float.
    if (!ok || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(d);
    return true;
}

QString DisplayNumberStr(const QString &text)
{
    return text;
}

QString ReportNumberStr(const QString &text)
{
    QString t = CommasToPointWhenPointIsDecimal(text);
    // Pads to at least four characters, so "5" becomes "5   "; longer text is kept whole.
    while (t.size() < 4)
        t += ' ';
    return t;
}

void NormalizeNumberStr(QString &text)
{
    // A locale without a single-character group separator leaves it null, and then nothing is
    // removed. A group separator equal to the decimal one is kept so that the decimal is not lost.
    // Example with "." for grouping and "," for decimals: "1.234,5" becomes "1234.5".
    if (!FormatSettings.ThousandSeparator.isNull() &&
        FormatSettings.ThousandSeparator != FormatSettings.DecimalSeparator)
        text.remove(FormatSettings.ThousandSeparator);
    text.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
}

std::optional<uint32_t> HexStrToColor(const QString &text)
{
    if (text.size() != 6)
        return std::nullopt;
    uint32_t rgb[3] = {};
    for (int pair = 0; pair < 3; ++pair) {
        const int hi = HexValue(text[pair * 2]);
        const int lo = HexValue(text[pair * 2 + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Example: "FF8000" gives red 255, green 128 and blue 0, so the result is 255 + 128*256 =
        // 33023.
        rgb[pair] = static_cast<uint32_t>(hi * 16 + lo);
    }
    return rgb[0] + rgb[1] * 256 + rgb[2] * 65536;
}

QColor ColorFromBgr(uint32_t bgr)
{
    // The low byte is red, the next is green, then blue; the top byte is ignored.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString IfThenStr(bool flag, const QString &a, const QString &b)
{
    return flag ? a : b;
}

void SetFixedDateFormats()
{
    if (FormatSettings.ShortDateFormat != QLatin1String("YY-MM-DD"))
        FormatSettings.ShortDateFormat = QStringLiteral("YY-MM-DD");
    if (FormatSettings.DateSeparator != '-')
        FormatSettings.DateSeparator = QLatin1Char('-');
    if (FormatSettings.LongDateFormat != QLatin1String("YYYY-MM-DD"))
        FormatSettings.LongDateFormat = QStringLiteral("YYYY-MM-DD");
}

void ReadLocaleNumberSeparators(const QLocale &locale)
{
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A separator that is not exactly one character falls back to "." for the decimal and to none
    // for grouping.
    FormatSettings.DecimalSeparator = decimal.size() == 1 ? decimal[0] : QLatin1Char('.');
    FormatSettings.ThousandSeparator = group.size() == 1 ? group[0] : QChar();
}

} // namespace vmk
