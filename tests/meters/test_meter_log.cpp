/*
 * Checks the meter log writer Tlog and the fixed logword byte constants. Each WriteLine call
 * stamps the line with the date, the time to the millisecond and a blank, keeps the given bytes
 * unchanged, appends CRLF to whatever the file already holds, and returns false when the file
 * cannot be written. A handler given to SetLogFailureHandler hears about a failing log once per
 * spell. Here it records each report through NoteFailure in a static list that the last test
 * clears first and detaches at the end.
 */
#include "meters/meter_log.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vmk::test {
namespace {

TEST(MeterLogTest, LinesAreTimeStampedAndKeepTheirBytes)
{
    TempDir dir;
    const Tlog log(dir.file("m.log"));
    // The text already ends in its own CR. The expected form shows it followed by CRLF, so
    // WriteLine adds its line end without trimming what is there.
    EXPECT_TRUE(log.WriteLine(std::string(logword::Send) + "&CB \x06"
                                                           "49355\r"));
    EXPECT_TRUE(log.WriteLine("second"));
    const std::string text = ReadTextFile(dir.file("m.log"));
    // The stamp is 4+1+2+1+2 date chars, a blank, 8 time chars, a colon, 3 millisecond digits and
    // a blank: 24 chars. LastLogLine in the settings tests skips exactly that many.
    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} )"
                          "\xB7\xA2\xCB\xCD&CB \x06"
                          "49355\r\r\n"
                          R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} second)"
                          "\r\n");
    EXPECT_TRUE(std::regex_match(text, form)) << text;
}

TEST(MeterLogTest, WordsAreGbkBytes)
{
    // Each word is compared byte by byte, so any change to a constant's bytes fails here whatever
    // the source encoding.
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
    // The file is read only after the temporary Tlog is gone, so the appended line does not depend
    // on keeping the object alive.
    Tlog(dir.file("m.log")).WriteLine("new");
    const std::string text = ReadTextFile(dir.file("m.log"));
    // "old\r\n" and "new\r\n" are both 5 bytes: the old content must stay first, and the new line
    // must end the file after its stamp.
    EXPECT_EQ(text.substr(0, 5), "old\r\n");
    EXPECT_EQ(text.substr(text.size() - 5), "new\r\n");
}

TEST(MeterLogTest, UnwritableLogLosesTheLineQuietly)
{
    TempDir dir;
    // Neither a missing folder nor an empty name throws; both just make WriteLine return false.
    EXPECT_FALSE(Tlog(dir.file("missing/m.log")).WriteLine("lost"));
    EXPECT_FALSE(Tlog("").WriteLine("lost"));
}

} // namespace
} // namespace vmk::test

namespace vmk::test {
namespace {

std::vector<std::pair<std::string, std::string>> &NotedFailures()
{
    // A function-local static, so NoteFailure can reach the list without state of its own. The
    // list outlives each test, which is why the test below clears it first.
    static std::vector<std::pair<std::string, std::string>> noted;
    return noted;
}

void NoteFailure(const std::string &fileName, const std::string &reason)
{
    NotedFailures().emplace_back(fileName, reason);
}

} // namespace

// A full disk cuts the log without a word in it; the failure is told once per spell, not at
// every line.
TEST(MeterLogTest, AFailedWriteIsToldOnceUntilTheLogIsWrittenAgain)
{
    TempDir dir;
    NotedFailures().clear();
    SetLogFailureHandler(NoteFailure);
    // Every write to the full log fails, as on a full disk; the log lies in a folder of the
    // test's own, as a log must.
    WriteTextFile(dir.file("full.log"), std::string(4096, 'x'));
    ASSERT_EQ(::chmod(dir.file("full.log").c_str(), 0600), 0);
    // The limit equals the file's length, so every append to full.log fails with EFBIG, the reason
    // the first report must carry.
    const ScopedFileSizeLimit limit(4096);
    const Tlog full(dir.file("full.log"));
    const Tlog fine(dir.file("ok.log"));
    const Tlog gone(dir.file("missing/gone.log"));
    EXPECT_FALSE(full.WriteLine("one"));
    EXPECT_FALSE(full.WriteLine("two"));
    // fine.log succeeding does not end full.log's spell: "three" below stays unreported. The spell
    // is kept per log file.
    EXPECT_TRUE(fine.WriteLine("other log"));
    EXPECT_FALSE(gone.WriteLine("one"));
    EXPECT_FALSE(full.WriteLine("three"));
    // Only the first failure of full.log and the ENOENT failure of gone.log are reported; "two"
    // and "three" are not.
    ASSERT_EQ(NotedFailures().size(), 2u);
    EXPECT_EQ(NotedFailures()[0].first, full.FileName);
    EXPECT_EQ(NotedFailures()[0].second, std::strerror(EFBIG));
    EXPECT_EQ(NotedFailures()[1].first, gone.FileName);
    EXPECT_EQ(NotedFailures()[1].second, std::strerror(ENOENT));

    // Written again, then failing again: told again.
    std::filesystem::create_directory(dir.file("missing"));
    // A successful write ends gone.log's spell. After the folder is removed, the next failure is
    // reported again, making three.
    EXPECT_TRUE(gone.WriteLine("back"));
    std::filesystem::remove_all(dir.file("missing"));
    EXPECT_FALSE(gone.WriteLine("lost"));
    EXPECT_EQ(NotedFailures().size(), 3u);
    // Detaching the handler stops later tests from filling this test's static list.
    SetLogFailureHandler(nullptr);
}

} // namespace vmk::test
