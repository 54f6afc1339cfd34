/*
 * Tests the date and time formatting and parsing functions against FormatSettings, which the guard
 * restores after each test. The fake UI fixes "now", so a missing year or a two-digit year
 * resolves the same way on every run.
 */
#include "core/date_format.h"

#include "format_settings_guard.h"
#include "support/fake_ui_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace vmk {
namespace {

class DateFormatTest : public ::testing::Test {
protected:
    test::FormatSettingsGuard guard;
    test::ScopedFakeUi ui; // now is 2012-06-13
    // Sunday 3 June 2012 at 14:05:09.042; the single-digit fields show whether a format letter
    // pads.
    const QDateTime when{QDate(2012, 6, 3), QTime(14, 5, 9, 42)};
};

TEST_F(DateFormatTest, FormatLettersOfTheProgramsFormats)
{
    struct Case {
        QString format, text;
    };
    // m and mm after an hour mean minutes, a slash becomes the date separator, and quoted text in
    // either quote style is copied as it stands. ddddd, dddddd, tt and c expand to the current
    // short date, long date, long time and date-time formats.
    const std::vector<Case> cases = {
        {"YY-MM-DD hh:mm:ss", "12-06-03 14:05:09"},
        {"YYYY-MM-DD", "2012-06-03"},
        {"yyyy/m/d", "2012-6-3"},
        {"h:n:s.zzz", "14:5:9.042"},
        {"hh:nn", "14:05"},
        {"ddd dddd mmm mmmm", "Sun Sunday Jun June"},
        {"ddddd", "12-06-03"},
        {"dddddd", "2012-06-03"},
        {"h:mm am/pm", "2:05 pm"},
        {"hh AMPM", "02 PM"},
        {"tt", "14:05:09"},
        {"'hh' \"mm\" hh", "hh mm 14"},
        {"c", "12-06-03 14:05:09"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(c.format, when), c.text) << c.format.toStdString();
}

TEST_F(DateFormatTest, DateTimeToStrLeavesOutAMidnightTime)
{
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2012, 6, 3), QTime(0, 0))), "12-06-03");
    EXPECT_EQ(DateToStr(QDate(2012, 6, 3)), "12-06-03");
    EXPECT_EQ(TimeToStr(QTime(7, 8, 9)), "07:08:09");
    // The slash in the format is replaced by the date separator, giving 03.06.2012.
    FormatSettings.DateSeparator = '.';
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    EXPECT_EQ(DateToStr(QDate(2012, 6, 3)), "03.06.2012");
}

TEST_F(DateFormatTest, DatesAreReadInTheOrderOfTheShortDateFormat)
{
    struct Case {
        QString shortFormat;
        QChar separator;
        QString text;
        QDate date;
    };
    // Two-digit years fall in a window around the fake clock's 2012, so 62 becomes 1962 and 61
    // becomes 2061. A date without a year takes 2012, and blanks around the text are ignored.
    const std::vector<Case> cases = {
        {"YY-MM-DD", '-', "2012-06-13", QDate(2012, 6, 13)},
        {"YY-MM-DD", '-', " 2012-6-3 ", QDate(2012, 6, 3)},
        {"YY-MM-DD", '-', "12-06-13", QDate(2012, 6, 13)},
        {"YY-MM-DD", '-', "62-01-02", QDate(1962, 1, 2)},
        {"YY-MM-DD", '-', "61-01-02", QDate(2061, 1, 2)},
        {"YY-MM-DD", '-', "6-13", QDate(2012, 6, 13)},
        {"dd/mm/yyyy", '.', "13.06.2012", QDate(2012, 6, 13)},
        {"m/d/yy", '/', "6/13/2012", QDate(2012, 6, 13)},
        {"YY-MM-DD", '-', "2012-02-30", QDate()},
        {"YY-MM-DD", '-', "2012-06", QDate()},
        {"YY-MM-DD", '-', "2012/06/13", QDate()},
        {"YY-MM-DD", '-', "x012-06-13", QDate()},
        {"YY-MM-DD", '-', "", QDate()},
    };
    for (const Case &c : cases) {
        FormatSettings.ShortDateFormat = c.shortFormat;
        FormatSettings.DateSeparator = c.separator;
        // It starts at a date no case expects, so a success that left it untouched would fail.
        QDate date(1, 1, 1);
        EXPECT_EQ(TryStrToDate(c.text, date), c.date.isValid()) << c.text.toStdString();
        if (c.date.isValid()) {
            EXPECT_EQ(date, c.date) << c.text.toStdString();
        }
    }
}

TEST_F(DateFormatTest, TimesAndDateTimesAreRead)
{
    QTime t;
    ASSERT_TRUE(TryStrToTime("14:05:09", t));
    EXPECT_EQ(t, QTime(14, 5, 9));
    ASSERT_TRUE(TryStrToTime("2:05 PM", t));
    EXPECT_EQ(t, QTime(14, 5));
    // The fraction .5 is read as 5 milliseconds, and 12 am is hour 0.
    ASSERT_TRUE(TryStrToTime("12:00:01.5 am", t));
    EXPECT_EQ(t, QTime(0, 0, 1, 5));
    EXPECT_FALSE(TryStrToTime("25:00", t));
    EXPECT_FALSE(TryStrToTime("14", t));
    EXPECT_FALSE(TryStrToTime("13:00 PM", t));

    QDateTime dt;
    ASSERT_TRUE(TryStrToDateTime("2012-06-13 08:30:00", dt));
    EXPECT_EQ(dt, QDateTime(QDate(2012, 6, 13), QTime(8, 30)));
    ASSERT_TRUE(TryStrToDateTime("2012-06-13", dt));
    EXPECT_EQ(dt, QDateTime(QDate(2012, 6, 13), QTime(0, 0)));
    EXPECT_FALSE(TryStrToDateTime("2012-06-13 8", dt));
}

} // namespace
} // namespace vmk
