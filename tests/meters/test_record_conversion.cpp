/*
 * Checks how meter records become "year-month-day hour:minute:seconds value flag" lines, with the
 * seconds passed in by the caller. ConvertRecords rewrites a vector of lines in place for two
 * record layouts, ConvertRecordsKetone also blanks some readings and recounts the rest, and
 * JoinRecordLines joins lines with CRLF up to a byte limit. A record with too few fields becomes
 * an empty line, while a year that is no number throws and leaves that line and every later one
 * raw.
 */
#include "meters/record_conversion.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vmk::test {
namespace {

struct ConversionCase {
    const char *name;
    RecordFormat format;
    std::string seconds;
    std::string raw;
    std::string line;
};

void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, RecordLine)
{
    std::vector<std::string> lines{GetParam().raw};
    ConvertRecords(lines, GetParam().format, GetParam().seconds);
    EXPECT_EQ(lines, std::vector<std::string>{GetParam().line});
}

// Layout A has month, day, two-digit year, hour, minute, value and flag as separate fields, kept
// unpadded as given, and needs all seven; layout B packs month, day, year, hour and minute into
// its first field and needs six fields. A leading blank makes an empty first field and shifts the
// rest: month "", day 03, year 05, hour 09, minute 17 gives "2005--03 09:17:00 04 120". The year
// "$A" is read as hex 10, giving 2010.
INSTANTIATE_TEST_SUITE_P(
    Records, ConversionTest,
    ::testing::Values(
        ConversionCase{"A", RecordFormat::A, "00", "03 05 09 17 04 120 1", "2009-03-05 17:04:00 120 1"},
        ConversionCase{"AUnpadded", RecordFormat::A, "00", "3 5 9 7 4 120 1", "2009-3-5 7:4:00 120 1"},
        ConversionCase{"ABlankRunsAndExtraFields", RecordFormat::A, "00", "03  05 09 17 04 120 1 7 8",
                       "2009-03-05 17:04:00 120 1"},
        ConversionCase{"ASixFields", RecordFormat::A, "00", "03 05 09 17 04 120", ""},
        ConversionCase{"ALeadingBlankIsAnEmptyField", RecordFormat::A, "00", " 03 05 09 17 04 120",
                       "2005--03 09:17:00 04 120"},
        ConversionCase{"B", RecordFormat::B, "00", "0305091704 120 1 0 0 0", "2009-03-05 17:04:00 120 1"},
        ConversionCase{"BFiveFields", RecordFormat::B, "00", "0305091704 120 1 0 0", ""},
        ConversionCase{"BLibrarySeconds", RecordFormat::B, "01", "1231102359 88 2 0 0 0", "2010-12-31 23:59:01 88 2"},
        ConversionCase{"BHexYear", RecordFormat::B, "00", "0305$A1704 120 1 0 0 0", "2010-03-05 17:04:00 120 1"},
        ConversionCase{"Empty", RecordFormat::B, "00", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ConversionErrorTest, YearThatIsNoNumberStopsAtItsLine)
{
    struct Case {
        RecordFormat format;
        std::string bad;
    };
    for (const Case &c : {Case{RecordFormat::A, "03 05 xx 17 04 120 1"},
                          Case{RecordFormat::B, "0305xx1704 120 1 0 0 0"}, Case{RecordFormat::B, "0305 120 1 0 0 0"}}) {
        const std::string good = c.format == RecordFormat::A ? "01 02 10 03 04 99 1" : "0102100304 99 1 0 0 0";
        std::vector<std::string> lines{good, c.bad, good};
        EXPECT_THROW(ConvertRecords(lines, c.format, "00"), RecordConversionError) << c.bad;
        // The line before the bad one is already converted; the bad line and every later one stay
        // raw.
        EXPECT_EQ(lines, (std::vector<std::string>{"2010-01-02 03:04:00 99 1", c.bad, good}));
    }
}

// A layout B record whose fifth field is the given flags value.
std::string RuvoRecord(int flags)
{
    return "0305091704 120 1 0 " + std::to_string(flags) + " 0";
}

TEST(KetoneFilterTest, KetoneReadingsBecomeEmptyLinesAndAreNotCounted)
{
    // Flags 4096 and 4097 blank a line while 0 and 8192 keep it; a record of only three fields
    // also becomes empty.
    std::vector<std::string> lines{RuvoRecord(0), RuvoRecord(4096), RuvoRecord(8192), RuvoRecord(4097),
                                   "0305091704 120 1"};
    int32_t announced = 99;
    ConvertRecordsKetone(lines, "00", announced);
    // The count passed in is replaced by the number of kept lines, here 2.
    EXPECT_EQ(announced, 2);
    const std::string kept = "2009-03-05 17:04:00 120 1";
    EXPECT_EQ(lines, (std::vector<std::string>{kept, "", kept, "", ""}));
}

TEST(KetoneFilterTest, CountsAfterEachLine)
{
    std::vector<std::string> none;
    int32_t announced = 7;
    ConvertRecordsKetone(none, "00", announced);
    EXPECT_EQ(announced, 7); // no lines: the header's count stays

    std::vector<std::string> allKetone{RuvoRecord(4096), RuvoRecord(4096)};
    ConvertRecordsKetone(allKetone, "00", announced);
    EXPECT_EQ(announced, 0);

    std::vector<std::string> badFlags{RuvoRecord(0), "0305091704 120 1 0 x 0", RuvoRecord(0)};
    announced = 7;
    EXPECT_THROW(ConvertRecordsKetone(badFlags, "00", announced), RecordConversionError);
    // The count is set even when a flags field that is no number throws: 1, the line kept before
    // the bad one.
    EXPECT_EQ(announced, 1);
}

TEST(RecordTextTest, CutOnlyAtWholeLines)
{
    const std::vector<std::string> lines{"aaaaaaaa", "", "bbbbbbbb", "cccccccc"};
    // Each line, an empty one too, ends with CRLF.
    EXPECT_EQ(JoinRecordLines(lines, 1000).Text, "aaaaaaaa\r\n\r\nbbbbbbbb\r\ncccccccc\r\n");
    // 22 bytes hold the first three lines exactly, 10 + 2 + 10; at 21 the third line is left out
    // whole, never cut, and DroppedLines counts every line left out.
    const RecordText exact = JoinRecordLines(lines, 22);
    EXPECT_EQ(exact.Text, "aaaaaaaa\r\n\r\nbbbbbbbb\r\n");
    EXPECT_EQ(exact.DroppedLines, 1);
    const RecordText cut = JoinRecordLines(lines, 21);
    EXPECT_EQ(cut.Text, "aaaaaaaa\r\n\r\n");
    EXPECT_EQ(cut.DroppedLines, 2);
}

} // namespace
} // namespace vmk::test
