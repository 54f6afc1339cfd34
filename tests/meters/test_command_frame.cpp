#include "meters/command_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vmk {
namespace {

TEST(CrcTable, HoldsTheNibbleWordsOfTheReflectedPolynomial)
{
    // Entry i is what four right-shifting steps with A001h make of i.
    for (int i = 0; i < 16; ++i) {
        unsigned reg = static_cast<unsigned>(i);
        for (int bit = 0; bit < 4; ++bit)
            reg = (reg & 1) ? (reg >> 1) ^ 0xA001 : reg >> 1;
        EXPECT_EQ(CrcTableEntry(i), static_cast<int>(reg)) << "entry " << i;
    }
    EXPECT_EQ(CrcTableEntry(1), 0xCC01);
    EXPECT_EQ(CrcTableEntry(15), 0x4400);
}

struct CrcCase {
    std::string text;
    std::string check;
};

TEST(CrcStr, GivesTheCheckValueOfEveryDriverCommandAndTheStandardTexts)
{
    const std::vector<CrcCase> cases = {
        {"&CB ", "49355"}, {"&AZ ", "96"},    {"&CJ ", "204"},   {"&CH ", "24781"},
        {"&AE ", "12392"}, {"&EB ", "49451"}, {"&EZ ", "49441"}, {"&EJ ", "300"},
        {"&EH ", "24877"}, {"&EE ", "61737"}, {"&DB ", "378"},   {"&GZ ", "384"},
        {"&DJ ", "49533"}, {"&GJ ", "49549"}, {"&DH ", "41340"}, {"&Dj ", "356"},
        {"&Dx ", "41320"}, {"&F3 ", "37375"}, {"&F) ", "61940"},
        {"123456789", "19255"}, {"", "65535"}, {"abc", "22345"},
    };
    for (const CrcCase &c : cases)
        EXPECT_EQ(CrcStr(c.text), c.check) << "text \"" << c.text << "\"";
}

TEST(CrcStr, MatchesABitwiseModbusCrcOverAllByteValues)
{
    std::string text;
    for (int b = 0; b < 256; ++b)
        text += static_cast<char>(b);
    unsigned reg = 0xFFFF;
    for (unsigned char b : text) {
        reg ^= b;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1) ? (reg >> 1) ^ 0xA001 : reg >> 1;
    }
    EXPECT_EQ(CrcStr(text), std::to_string(reg));
}

TEST(CrcBytes, CountIsTheLastIndexAndANegativeCountCoversNothing)
{
    const uint8_t bytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'X'};
    EXPECT_EQ(CrcBytes(bytes, 8), "19255");
    EXPECT_EQ(CrcBytes(bytes, -1), "65535");
    EXPECT_EQ(CrcBytes(bytes, -5), "65535");
}

TEST(AppendCrcFrame, IsTextAckDecimalDigitsAndCr)
{
    EXPECT_EQ(AppendCrcFrame("&CB "), std::string("&CB \x06"
                                                  "49355\r"));
    // A check value below 100 travels as two digits, not five.
    const std::string frame = AppendCrcFrame("&AZ ");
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
        {"FDate,FTime,fOrdinalValue,FValueType", ',',
         {"FDate", "FTime", "fOrdinalValue", "FValueType"}},
        {"r1\x1Er2\x1E\x1Er3", '\x1E', {"r1", "r2", "r3"}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(SplitStr(c.text, c.delimiter), c.items) << "text \"" << c.text << "\"";
}

} // namespace
} // namespace vmk
