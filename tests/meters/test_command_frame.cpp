/*
 * Checks the command framing helpers against fixed values: the nibble table behind the check
 * value, the decimal check text of strings and byte ranges, the frame built around a command, and
 * the splitter used on record text. Each test walks a table of cases and names the failing input
 * in its message, so one wrong entry does not hide the others. CrcBytes takes the index of the
 * last byte rather than a length, and the frame cases pass size minus one for that reason.
 */
#include "meters/command_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vmk {
namespace {

TEST(CrcTable, IsThePublishedNibbleTableOfTheModbusPolynomial)
{
    const int published[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                               0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    // The failure message carries the index, so a wrong entry is located without counting.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CrcTableEntry(i), published[i]) << "entry " << i;
}

struct CrcCase {
    std::string text;
    std::string check;
};

TEST(CrcStr, GivesTheCheckValueOfEveryDriverCommandAndTheStandardTexts)
{
    // Every command string the drivers send is four characters ending in a blank. The result is
    // decimal text with no leading zeros, so "&AZ " gives "96" and not "00096".
    const std::vector<CrcCase> cases = {
        {"&CB ", "49355"}, {"&AZ ", "96"},    {"&CJ ", "204"},   {"&CH ", "24781"}, {"&AE ", "12392"},
        {"&EB ", "49451"}, {"&EZ ", "49441"}, {"&EJ ", "300"},   {"&EH ", "24877"}, {"&EE ", "61737"},
        {"&DB ", "378"},   {"&GZ ", "384"},   {"&DJ ", "49533"}, {"&GJ ", "49549"}, {"&DH ", "41340"},
        {"&Dj ", "356"},   {"&Dx ", "41320"}, {"&F3 ", "37375"}, {"&F) ", "61940"}, {"123456789", "19255"},
        {"", "65535"},     {"abc", "22345"},
    };
    for (const CrcCase &c : cases)
        EXPECT_EQ(CrcStr(c.text), c.check) << "text \"" << c.text << "\"";
}

TEST(CrcBytes, GivesTheCheckOfPublishedModbusFramesAndOfHighByteValues)
{
    // Request frames of the serial-line examples; the frame ends in the check, low byte first.
    const struct {
        std::vector<uint8_t> frame;
        std::string check;
    } cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, std::to_string(0xCDC5)},
        {{0x01, 0x04, 0x00, 0x00, 0x00, 0x01}, std::to_string(0xCA31)},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, std::to_string(0x8776)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrcBytes(c.frame.data(), static_cast<int>(c.frame.size()) - 1), c.check);

    // Every byte value 0..255 once, worked out apart from this code.
    std::string text;
    // Values 128..255 are stored through char, which may be signed; the expected value holds only
    // if each is taken as its byte value.
    for (int b = 0; b < 256; ++b)
        text += static_cast<char>(b);
    EXPECT_EQ(CrcStr(text), "56940");
}

TEST(CrcBytes, CountIsTheLastIndexAndANegativeCountCoversNothing)
{
    const uint8_t bytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'X'};
    // The array has ten bytes. Count 8 covers indices 0..8, the digits '1' to '9', and gives the
    // same 19255 as the text "123456789", so the trailing 'X' is left out.
    EXPECT_EQ(CrcBytes(bytes, 8), "19255");
    // Both -1 and -5 give the same value as empty text: a negative count covers no byte.
    EXPECT_EQ(CrcBytes(bytes, -1), "65535");
    EXPECT_EQ(CrcBytes(bytes, -5), "65535");
}

TEST(AppendCrcFrame, IsTextAckDecimalDigitsAndCr)
{
    // The literal is split after \x06 because a hex escape would otherwise take in the following
    // digits "49355".
    EXPECT_EQ(AppendCrcFrame("&CB "), std::string("&CB \x06"
                                                  "49355\r"));
    // A check value below 100 travels as two digits, not five.
    const std::string frame = AppendCrcFrame("&AZ ");
    // The bytes are the command text, the ACK 0x06, the digits '9' and '6', and CR, eight bytes in
    // all.
    const std::vector<uint8_t> expected = {0x26, 0x41, 0x5A, 0x20, 0x06, 0x39, 0x36, 0x0D};
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.end()), expected);
}

struct SplitCase {
    std::string text;
    char delimiter;
    std::vector<std::string> items;
};

TEST(SplitStr, CutsAtTheDelimiterAndFoldsRunsOfIt)
{
    // Runs of the delimiter fold into one cut. A leading delimiter gives an empty first item and a
    // single trailing one adds nothing, but two or more trailing ones leave one empty item. For
    // example, ",,,a,,,b" gives "", "a", "b", and empty text gives no items.
    const std::vector<SplitCase> cases = {
        {"a,b,c", ',', {"a", "b", "c"}},
        {"a,,b", ',', {"a", "b"}},
        {",a", ',', {"", "a"}},
        {"a,", ',', {"a"}},
        {"a,,", ',', {"a", ""}},
        {"a,,,", ',', {"a", ""}},
        {",,,a,,,b", ',', {"", "a", "b"}},
        {",", ',', {""}},
        {"abc", ',', {"abc"}},
        {"", ',', {}},
        {" a  b ", ' ', {"", "a", "b"}},
        {"FDate,FTime,fOrdinalValue,FValueType", ',', {"FDate", "FTime", "fOrdinalValue", "FValueType"}},
        {"r1\x1Er2\x1E\x1Er3", '\x1E', {"r1", "r2", "r3"}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(SplitStr(c.text, c.delimiter), c.items) << "text \"" << c.text << "\"";
}

} // namespace
} // namespace vmk
