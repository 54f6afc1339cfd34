/*
 * Exercises the number and date helpers that read the shared FormatSettings: separator-aware
 * normalising, padding and parsing of number strings, colours packed with red in the low byte, the
 * fixed date formats and separators read from a locale. It also covers TrimBlanks, whose case
 * needs no fixture. The fixture sets separators through UseSeparators and holds a
 * FormatSettingsGuard for the test's life.
 */
#include "core/number_routines.h"

#include "format_settings_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace vmk {
namespace {

class NumberRoutinesTest : public ::testing::Test {
protected:
    void UseSeparators(QChar decimal, QChar thousand)
    {
        FormatSettings.DecimalSeparator = decimal;
        FormatSettings.ThousandSeparator = thousand;
    }
    test::FormatSettingsGuard guard;
};

TEST_F(NumberRoutinesTest, NormalizeNumberStrDropsThousandsAndWritesAPoint)
{
    struct Case {
        char decimal, thousand;
        QString in, out;
    };
    // Thousand separators are dropped and the decimal separator becomes a point, so with ',' as
    // decimal and '.' as thousand separator "1.234,5" becomes "1234.5".
    const std::vector<Case> cases = {
        {',', '.', "1.234,5", "1234.5"},
        {',', '.', "5,5", "5.5"},
        {'.', ',', "1,234.5", "1234.5"},
        {'.', ',', "12", "12"},
    };
    for (const Case &c : cases) {
        UseSeparators(QLatin1Char(c.decimal), QLatin1Char(c.thousand));
        QString text = c.in;
        NormalizeNumberStr(text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

TEST_F(NumberRoutinesTest, ReportNumberStrPadsToFourAndTakesCommasForPoints)
{
    UseSeparators('.', ',');
    // Results are padded on the right with spaces to four characters but never cut: "123.4" keeps
    // all five, and an empty string becomes four spaces.
    EXPECT_EQ(ReportNumberStr("5"), "5   ");
    EXPECT_EQ(ReportNumberStr("123.4"), "123.4");
    // With '.' as decimal separator a comma is written as a point before padding; with ',' as
    // decimal separator "5,5" stays as it is.
    EXPECT_EQ(ReportNumberStr("5,5"), "5.5 ");
    EXPECT_EQ(ReportNumberStr(""), "    ");
    UseSeparators(',', '.');
    EXPECT_EQ(ReportNumberStr("5,5"), "5,5 ");
    EXPECT_EQ(DisplayNumberStr(" 5,5"), " 5,5");
}

TEST_F(NumberRoutinesTest, TryStrToFloatAnySepReadsEitherSeparatorWhenThePointIsDecimal)
{
    struct Case {
        char decimal;
        QString text;
        bool ok;
        float value;
    };
    // With '.' as decimal separator both point and comma are read, surrounding spaces are allowed,
    // and "1e99" fails because it overflows a float. With ',' only the comma is read. Each failing
    // case expects the output set to 0, so the starting 99 must be overwritten.
    const std::vector<Case> cases = {
        {'.', "5.5", true, 5.5f},    {'.', "5,5", true, 5.5f}, {'.', " -12.25 ", true, -12.25f},
        {'.', "1e3", true, 1000.0f}, {'.', ".5", true, 0.5f},  {'.', "abc", false, 0},
        {'.', "", false, 0},         {'.', "1.2.3", false, 0}, {'.', "5 5", false, 0},
        {'.', "1e", false, 0},       {'.', "1e99", false, 0},  {',', "5,5", true, 5.5f},
        {',', "5.5", false, 0},
    };
    for (const Case &c : cases) {
        UseSeparators(QLatin1Char(c.decimal), QChar());
        float value = 99;
        EXPECT_EQ(TryStrToFloatAnySep(c.text, value), c.ok) << c.text.toStdString();
        EXPECT_FLOAT_EQ(value, c.value) << c.text.toStdString();
    }
}

TEST_F(NumberRoutinesTest, HexStrToColorTakesRedGreenBluePairs)
{
    // Pairs are read as red, green, blue and packed with red lowest: "0000FF" puts 0xFF into bits
    // 16 to 23, which gives 16711680.
    EXPECT_EQ(HexStrToColor("F0F0F0"), 15790320u);
    EXPECT_EQ(HexStrToColor("0000FF"), 16711680u);
    EXPECT_EQ(HexStrToColor("ff0000"), 255u);
    EXPECT_EQ(HexStrToColor("00FF00"), 65280u);
    // Anything but exactly six hex digits gives no value, including a leading '#' or a leading
    // space.
    for (const char *bad : {"", "F0F0F", "F0F0F0F", "G0F0F0", "#F0F0F", " F0F0F"})
        EXPECT_FALSE(HexStrToColor(bad).has_value()) << bad;
    EXPECT_EQ(ColorFromBgr(16711680u), QColor(0, 0, 255));
    EXPECT_EQ(ColorFromBgr(0x123456u), QColor(0x56, 0x34, 0x12));
}

TEST_F(NumberRoutinesTest, SetFixedDateFormatsForcesTheProgramsDateFormats)
{
    FormatSettings.ShortDateFormat = "M/d/yyyy";
    FormatSettings.DateSeparator = '/';
    FormatSettings.LongDateFormat = "dddd, MMMM d, yyyy";
    FormatSettings.LongTimeFormat = "h:mm:ss AMPM";
    // The short and long date formats and the date separator are overwritten whatever they held;
    // the long time format keeps its value.
    SetFixedDateFormats();
    EXPECT_EQ(FormatSettings.ShortDateFormat, "YY-MM-DD");
    EXPECT_EQ(FormatSettings.DateSeparator, '-');
    EXPECT_EQ(FormatSettings.LongDateFormat, "YYYY-MM-DD");
    EXPECT_EQ(FormatSettings.LongTimeFormat, "h:mm:ss AMPM");
    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(IfThenStr(false, "a", "b"), "b");
}

TEST_F(NumberRoutinesTest, LocaleSeparatorsComeFromTheLocale)
{
    ReadLocaleNumberSeparators(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings.ThousandSeparator, '.');
    ReadLocaleNumberSeparators(QLocale::c());
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
}

// Spaces and control characters, NUL included, are taken off both ends only. DEL and the no-break
// space count as text, and a string of nothing but control characters becomes empty.
TEST(TrimBlanks, TakesEveryControlCharacterOffBothEndsAndNothingInside)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("  Ann  "), QStringLiteral("Ann")},
        {QStringLiteral("\t\r\nAnn Lee\x1f\x01"), QStringLiteral("Ann Lee")},
        {QString(QChar(0)) + QStringLiteral("pw") + QChar(0), QStringLiteral("pw")},
        // A no-break space is no blank to the program's trimming.
        {QStringLiteral("\u00a0pw\u00a0"), QStringLiteral("\u00a0pw\u00a0")},
        {QStringLiteral(" \x7f "), QStringLiteral("\x7f")},
        {QStringLiteral("\x02\x03"), QString()},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TrimBlanks(in), out) << in.toStdString();
}

} // namespace
} // namespace vmk
