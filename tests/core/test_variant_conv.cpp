/*
 * Checks how VariantToStr and VariantToInt turn each kind of field value into text or a whole
 * number; null and empty values give "" and 0.
 */
#include "core/variant_conv.h"

#include "format_settings_guard.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

#include <vector>

namespace vmk {
namespace {

TEST(VariantConv, VariantToStrOfEachKindOfFieldValue)
{
    test::FormatSettingsGuard guard;
    struct Case {
        QVariant value;
        QString text;
    };
    // Strings and byte arrays are trimmed, doubles take their shortest form with an upper-case E
    // exponent, a date-time at midnight drops its time, and a bare QTime is placed on 99-12-30.
    const std::vector<Case> cases = {
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::QString)), ""},
        {QVariant(true), "True"},
        {QVariant(false), "False"},
        {QVariant(QString("  Guest,Guest \t")), "Guest,Guest"},
        {QVariant(QByteArray(" abc ")), "abc"},
        {QVariant(42), "42"},
        {QVariant(qlonglong(-7)), "-7"},
        {QVariant(5.5), "5.5"},
        {QVariant(100.0), "100"},
        {QVariant(0.1), "0.1"},
        {QVariant(1e20), "1E20"},
        {QVariant(0.1f), "0.1"},
        {QVariant(QDateTime(QDate(2012, 6, 13), QTime(8, 30, 5))), "12-06-13 08:30:05"},
        {QVariant(QDateTime(QDate(2012, 6, 13), QTime(0, 0))), "12-06-13"},
        {QVariant(QDate(2012, 6, 13)), "12-06-13"},
        {QVariant(QTime(8, 30, 5)), "99-12-30 08:30:05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VariantToStr(c.value), c.text) << c.value.typeName();

    FormatSettings.DecimalSeparator = ',';
    // The decimal separator is read from FormatSettings at the time of the call.
    EXPECT_EQ(VariantToStr(QVariant(5.5)), "5,5");
}

TEST(VariantConv, VariantToIntOfEachKindOfFieldValue)
{
    struct Case {
        QVariant value;
        int number;
    };
    // Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4) and other fractions to the
    // nearest (-2.6 gives -3). Text is trimmed and read as a number, so "7.5" gives 8, and
    // unreadable text gives 0.
    const std::vector<Case> cases = {
        {QVariant(), 0},
        {QVariant(QMetaType(QMetaType::Int)), 0},
        {QVariant(600), 600},
        {QVariant(qlonglong(-3)), -3},
        {QVariant(2.5), 2},
        {QVariant(3.5), 4},
        {QVariant(-2.6), -3},
        {QVariant(QString(" 12 ")), 12},
        {QVariant(QString("7.5")), 8},
        {QVariant(QString("abc")), 0},
        {QVariant(true), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VariantToInt(c.value), c.number) << VariantToStr(c.value).toStdString();
}

} // namespace
} // namespace vmk
