#include "meters/meter_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <regex>

namespace vmk::test {
namespace {

TEST(MeterLogTest, LinesAreTimeStampedAndKeepTheirBytes)
{
    TempDir dir;
    const Tlog log(dir.file("m.log"));
    EXPECT_TRUE(log.WriteLine(std::string(logword::Send) + "&CB \x06"
                                                           "49355\r"));
    EXPECT_TRUE(log.WriteLine("second"));
    const std::string text = ReadTextFile(dir.file("m.log"));
    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} )"
                          "\xB7\xA2\xCB\xCD&CB \x06"
                          "49355\r\r\n"
                          R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} second)"
                          "\r\n");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

TEST(MeterLogTest, WordsAreGbkBytes)
{
    EXPECT_EQ(std::string(logword::Success), "\xB3\xC9\xB9\xA6");
    EXPECT_EQ(std::string(logword::Failure), "\xCA\xA7\xB0\xDC");
    EXPECT_EQ(std::string(logword::Send), "\xB7\xA2\xCB\xCD");
    EXPECT_EQ(std::string(logword::Timeout), "\xB3\xAC\xCA\xB1");
    EXPECT_EQ(std::string(logword::ReceiveTimeout), "\xBD\xD3\xCA\xD5\xB3\xAC\xCA\xB1");
    EXPECT_EQ(std::string(logword::AcceptTimeout), "\xBD\xD3\xCA\xDC\xB3\xAC\xCA\xB1");
    EXPECT_EQ(std::string(logword::Handling), "\xB4\xA6\xC0\xED\x3A");
    EXPECT_EQ(std::string(logword::Illegal), "\xB7\xC7\xB7\xA8\x3A");
}

TEST(MeterLogTest, AppendsToWhatIsThere)
{
    TempDir dir;
    WriteTextFile(dir.file("m.log"), "old\r\n");
    Tlog(dir.file("m.log")).WriteLine("new");
    const std::string text = ReadTextFile(dir.file("m.log"));
    EXPECT_EQ(text.substr(0, 5), "old\r\n");
    EXPECT_EQ(text.substr(text.size() - 5), "new\r\n");
}

TEST(MeterLogTest, UnwritableLogLosesTheLineQuietly)
{
    TempDir dir;
    EXPECT_FALSE(Tlog(dir.file("missing/m.log")).WriteLine("lost"));
    EXPECT_FALSE(Tlog("").WriteLine("lost"));
}

} // namespace
} // namespace vmk::test
