// The texts of a stored reading's date and time, as every list writes them: the program's own date
// form or the system's order with the program's separator, and the long time form; a value that is
// not a stored date-time still gives its date and time where it holds them.

#include "core/globals.h"
#include "data/reading_date_time_text.h"

#include <QDateTime>
#include <QVariant>

#include <ostream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

struct DateCase {
    const char *name;
    QString format; // empty: the program's own form
    QDate date;
    QString text;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadingDateText : public ::testing::TestWithParam<DateCase> {};

TEST_P(ReadingDateText, IsTheDateInItsForm)
{
    const DateCase &c = GetParam();
    TFormatSettings settings = FormatSettings;
    settings.DateSeparator = QLatin1Char('-');
    ReadingDateTimeText texts = c.format.isEmpty() ? ReadingDateTimeText() : ReadingDateTimeText(c.format, settings);
    EXPECT_EQ(texts.Date(c.date).toStdString(), c.text.toStdString());
    // The text kept for one day is not given for the next.
    EXPECT_NE(texts.Date(c.date.addDays(1)), c.text);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReadingDateText,
                         ::testing::Values(DateCase{"own", QString(), QDate(2012, 6, 3), "2012-06-03"},
                                           DateCase{"own_first_year", QString(), QDate(1, 1, 1), "0001-01-01"},
                                           DateCase{"day_month_year", "dd/mm/yyyy", QDate(2012, 6, 3), "03-06-2012"},
                                           DateCase{"month_day_short_year", "m/d/yy", QDate(2012, 6, 3), "6-3-12"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadingTimeText, IsTheLongTimeFormWithTheProgramsSeparator)
{
    EXPECT_EQ(ReadingDateTimeText::Time(QTime(7, 5, 9)), "07:05:09");
    EXPECT_EQ(ReadingDateTimeText::Time(QTime(23, 59, 59, 999)), "23:59:59");
    EXPECT_EQ(ReadingDateTimeText::Time(QTime(0, 0)), "00:00:00");
    EXPECT_EQ(ReadingDateTimeText::Time(QTime()), "");
}

TEST(ReadingDateTimeOf, AValueGivesTheDateAndTimeItHolds)
{
    struct Case {
        const char *name;
        QVariant value;
        std::optional<WallClock> expected;
    };
    const Case cases[] = {
        {"date-time", QDateTime(QDate(2012, 6, 3), QTime(7, 5)), WallClock::Of(QDate(2012, 6, 3), QTime(7, 5))},
        {"date", QDate(2012, 6, 3), WallClock::Of(QDate(2012, 6, 3), QTime(0, 0))},
        {"time", QTime(7, 5), WallClock::Of(QDate(1899, 12, 30), QTime(7, 5))},
        {"date-time text", QStringLiteral("2012-06-03 07:05:09"), WallClock::Of(QDate(2012, 6, 3), QTime(7, 5, 9))},
        {"date text", QStringLiteral("2012-06-03"), WallClock::Of(QDate(2012, 6, 3), QTime(0, 0))},
        {"other text", QStringLiteral("soon"), std::nullopt},
        {"number", QVariant(41.5), std::nullopt},
        {"null", QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WallClock> at = ReadingDateTimeText::Of(c.value);
        ASSERT_EQ(at.has_value(), c.expected.has_value());
        if (at) {
            EXPECT_EQ(at->Key(), c.expected->Key());
        }
    }
}

TEST(ReadingDateTimeText, AFormWithTimeLettersWritesTheStoredWallClock)
{
    const WallClock at = *WallClock::Of(QDate(2012, 3, 25), QTime(2, 30));
    EXPECT_EQ(ReadingDateTimeText().DateTime(at), "2012-03-25");
    EXPECT_EQ(ReadingDateTimeText(QStringLiteral("yyyy-mm-dd hh:nn"), FormatSettings).DateTime(at), "2012-03-25 02:30");
}

} // namespace
} // namespace vmk
