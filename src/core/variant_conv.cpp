/*
 * Converts database field values held in a QVariant to display text and to int. Text takes its
 * form from the variant's type: dates and times go through DateTimeToStr, Booleans become fixed
 * words, and floating numbers go through FloatText with their type's significant digits; other
 * values are trimmed. Integer conversion rounds floating values half to even, clamped to the int
 * range, and reads text first as a whole number, then as a C-locale decimal.
 */
#include "core/variant_conv.h"

#include "core/date_format.h"
#include "core/globals.h"
#include "core/number_routines.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>

namespace vmk {

namespace {

// Fixed notation while the digits before the point fit the precision and the value is at least
// 0.00001, else mantissa "E" exponent; no trailing zeros.
QString FloatText(double value, int precision)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    if (value == 0)
        return QStringLiteral("0");
    // The decimal exponent of the magnitude: 1234.5 gives 3, 0.012 gives -2.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    QString text;
    if (exponent < precision && std::fabs(value) >= 0.00001) {
        // The decimals are what the precision leaves after the integer digits. For example, 1234.5
        // at precision 15 gets 15-1-3 = 11 decimals, and trimming the zeros gives 1234.5.
        text = QString::number(value, 'f', std::max(0, precision - 1 - exponent));
        if (text.contains('.')) {
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
        }
    } else {
        // Scientific form: 1.234e20 first prints as 1.23400000000000e+20. The mantissa loses its
        // trailing zeros and the exponent is reparsed as an int, giving 1.234E20; 1e-6 gives 1E-6.
        text = QString::number(value, 'e', precision - 1);
        const int e = static_cast<int>(text.indexOf('e'));
        QString mantissa = text.left(e);
        if (mantissa.contains('.')) {
            while (mantissa.endsWith('0'))
                mantissa.chop(1);
            if (mantissa.endsWith('.'))
                mantissa.chop(1);
        }
        text = mantissa + 'E' + QString::number(text.mid(e + 1).toInt());
    }
    // The separator is swapped in last, so the trimming above only has to look for '.'.
    text.replace('.', FormatSettings.DecimalSeparator);
    return text;
}

int RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    // Clamps at the int limits instead of overflowing the cast; 2.5 gives 2 and 3.5 gives 4.
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

} // namespace

QString VariantToStr(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return DateTimeToStr(value.toDateTime());
    case QMetaType::QDate:
        return DateTimeToStr(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        return DateTimeToStr(QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return FloatText(value.toDouble(), 15);
    case QMetaType::Float:
        // Seven digits hide a float's widening noise: 0.1f becomes 0.100000001490116 as a double,
        // which prints with 7 decimals as 0.1000000 and trims to 0.1.
        return FloatText(static_cast<double>(value.toFloat()), 7);
    case QMetaType::QByteArray:
        return TrimBlanks(QString::fromUtf8(value.toByteArray()));
    default:
        return TrimBlanks(value.toString());
    }
}

int VariantToInt(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return RoundHalfEven(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = TrimBlanks(value.toString());
        bool ok = false;
        // Whole-number text is tried first so that it stays exact. For example, "2.5" is then read
        // with the C locale, where the point is the separator, and rounds to 2; text that is no
        // number gives 0.
        const int whole = text.toInt(&ok);
        if (ok)
            return whole;
        const double d = QLocale::c().toDouble(text, &ok);
        return ok ? RoundHalfEven(d) : 0;
    }
    default: {
        bool ok = false;
        // Other types go through toLongLong; those that cannot convert give 0.
        const qlonglong whole = value.toLongLong(&ok);
        return ok ? static_cast<int>(whole) : 0;
    }
    }
}

} // namespace vmk
