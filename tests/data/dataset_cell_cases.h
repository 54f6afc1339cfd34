/*
 * Lists named QVariant values of each kind a dataset row can hold, and provides ExpectSame to
 * compare a round-tripped value with its original. The values cover an invalid variant and typed
 * nulls, integer widths, doubles including negative zero, booleans, date-times in local time, at
 * an offset and in UTC, a date, null, empty and short texts, and a blob. Each case's what string
 * labels the failure messages, so a test can loop over Cases and call ExpectSame for each one.
 */
#pragma once

// Values of every kind a dataset row holds, and the check that one came back exactly: the same
// type, the same null state, the same value.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vmk::test {

struct CellCase {
    const char *what;
    QVariant value;
};

inline std::vector<CellCase> Cases()
{
    // -9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so any detour through a
    // double changes it. The int case catches widening to 64 bits. In the seven-unit text, left(7)
    // cuts the emoji's surrogate pair in half.
    return {
        {"no value", QVariant()},
        {"typed null text", QVariant(QMetaType::fromType<QString>())},
        {"typed null integer", QVariant(QMetaType::fromType<qlonglong>())},
        {"typed null date-time", QVariant(QMetaType::fromType<QDateTime>())},
        {"null date-time", QVariant(QDateTime())},
        {"64-bit integer", QVariant(qlonglong(-9007199254740993LL))},
        {"largest integer", QVariant(std::numeric_limits<qlonglong>::max())},
        {"32-bit integer stays 32-bit", QVariant(int(42))},
        {"float", QVariant(5.55)},
        {"negative zero", QVariant(-0.0)},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"local date-time", QVariant(QDateTime(QDate(2013, 3, 31), QTime(1, 59, 59, 5)))},
        {"date-time at an offset", QVariant(QDateTime(QDate(2013, 3, 31), QTime(2, 30), QTimeZone(3600)))},
        {"UTC date-time", QVariant(QDateTime(QDate(2012, 6, 13), QTime(8, 10), Qt::UTC))},
        {"date", QVariant(QDate(2012, 6, 13))},
        {"null text", QVariant(QString())},
        {"empty text", QVariant(QString(QLatin1String("")))},
        {"short text", QVariant(QStringLiteral("08:10"))},
        {"text of seven units", QVariant(QStringLiteral("12,5 \u00e4\U0001F600").left(7))},
        {"text of eight units", QVariant(QStringLiteral("mmol/l\u20acx"))},
        {"time text", QVariant(QStringLiteral("08.10.00"))},
        {"Latin-1 text of fourteen", QVariant(QStringLiteral("\u00e4bcdefghijklmn"))},
        {"Latin-1 text of fifteen", QVariant(QStringLiteral("\u00e4bcdefghijklmno"))},
        {"text", QVariant(QStringLiteral("ZX4711-0815 \u00e4"))},
        {"blob", QVariant(QByteArray("\0\1\2", 3))},
    };
}

// Plain QVariant equality is too loose here. Date-times compare as instants, and 0.0 equals -0.0,
// so the extra checks below cover what == lets through.
inline void ExpectSame(const QVariant &got, const QVariant &want, const char *what)
{
    EXPECT_EQ(got.isValid(), want.isValid()) << what;
    EXPECT_EQ(got.metaType(), want.metaType()) << what;
    // This tells the null-text case apart from the empty-text case, and a typed null apart from a
    // value.
    EXPECT_EQ(got.isNull(), want.isNull()) << what;
    EXPECT_EQ(got, want) << what;
    if (want.metaType() == QMetaType::fromType<QDateTime>()) {
        // Two date-times at the same instant but with different specs or offsets compare equal, so
        // both are checked separately.
        EXPECT_EQ(got.toDateTime().timeSpec(), want.toDateTime().timeSpec()) << what;
        EXPECT_EQ(got.toDateTime().offsetFromUtc(), want.toDateTime().offsetFromUtc()) << what;
    }
    if (want.metaType() == QMetaType::fromType<QString>()) {
        EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << what;
    }
    if (want.metaType() == QMetaType::fromType<double>()) {
        // Comparing the sign bit is the only way to tell -0.0 from 0.0, because they compare
        // equal.
        EXPECT_EQ(std::signbit(got.toDouble()), std::signbit(want.toDouble())) << what;
    }
}

} // namespace vmk::test
