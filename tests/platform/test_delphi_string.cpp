/*
 * Checks string helpers that count positions from 1 and do not fail on a range out of bounds:
 * copying, searching, deleting, trimming, ASCII-only case handling and integer parsing. Where an
 * index is returned, 0 is the answer for no match.
 */
#include "platform/delphi_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vmk::dstr {
namespace {

TEST(StringHelpers, CopyCountsFromOneAndClampsTheRange)
{
    // Copy("abcdef", 2, 3) starts at the second byte and takes three; a start below 1 counts as 1,
    // and a count past the end stops there.
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", -4, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 2, 0), "");
    EXPECT_EQ(Copy("abcdef", 2, -1), "");
}

TEST(StringHelpers, PosIsOneBasedAndZeroWhenAbsent)
{
    EXPECT_EQ(Pos("cd", "abcdcd"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // An empty needle is never found.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos(',', "a,b"), 2);
    EXPECT_EQ(Pos(',', ""), 0);
}

TEST(StringHelpers, DeleteIgnoresOutOfRangeParts)
{
    std::string s = "abcdef";
    Delete(s, 2, 2);
    EXPECT_EQ(s, "adef");
    Delete(s, 3, 100);
    EXPECT_EQ(s, "ad");
    // Index 0, an index past the end and a count of 0 each leave the string unchanged.
    Delete(s, 0, 1);
    Delete(s, 3, 1);
    Delete(s, 1, 0);
    EXPECT_EQ(s, "ad");
}

TEST(StringHelpers, TrimTakesEveryByteUpToBlankAndKeepsHighBytes)
{
    // Every byte up to and including the blank is trimmed, control bytes too, while bytes above
    // 0x7F are kept.
    EXPECT_EQ(Trim(" \t\r\n\x01x y\x1F "), "x y");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x "), "  x");
    EXPECT_EQ(Trim("\xA1\xA1"), "\xA1\xA1");
    EXPECT_EQ(Trim("   "), "");
}

TEST(StringHelpers, CaseRoutinesTouchAsciiLettersOnly)
{
    EXPECT_EQ(UpperCase("aZ1\xE4"), "AZ1\xE4");
    EXPECT_TRUE(SameText("Meters", "METERS"));
    EXPECT_FALSE(SameText("Meter", "Meters"));
    EXPECT_FALSE(SameText("\xE4", "\xC4"));
}

TEST(StringHelpers, StrictIntegerParse)
{
    struct Case {
        std::string text;
        std::optional<int32_t> value;
    };
    // Hex is written with $ or 0x and wraps to 32 bits, so $FFFFFFFF is -1, while decimal out of
    // range fails; any blank or stray character fails too.
    const std::vector<Case> cases = {
        {"0", 0},
        {"250", 250},
        {"+7", 7},
        {"-42", -42},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$1F", 31},
        {"0x1f", 31},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"$1G", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrToIntStrict(c.text), c.value) << "text \"" << c.text << "\"";
    EXPECT_EQ(StrToIntDef("x", 9), 9);
    EXPECT_EQ(StrToIntDef("-3", 9), -3);
    // IntToStr takes a value beyond 32 bits.
    EXPECT_EQ(IntToStr(-1234567890123), "-1234567890123");
}

} // namespace
} // namespace vmk::dstr
