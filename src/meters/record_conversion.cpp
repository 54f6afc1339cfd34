/*
 * Rewrites raw meter records in place as "year-month-day hour:minute:seconds value type" lines,
 * and packs finished lines into a size-limited text. Each converter splits a line at blanks,
 * clears a line with too few fields and builds the new line with LineA or LineB. NumberOf throws
 * RecordConversionError when a field that must be numeric is not.
 */
#include "meters/record_conversion.h"

#include "meters/command_frame.h"
#include "platform/delphi_string.h"

namespace vmk {

namespace {

int64_t NumberOf(const std::string &text, const char *what)
{
    const auto value = dstr::StrToIntStrict(text);
    if (!value)
        throw RecordConversionError(std::string("'") + text + "' is not a valid " + what);
    return *value;
}

std::string YearText(const std::string &twoDigits)
{
    // Two-digit years count from 2000, so "24" gives "2024".
    return dstr::IntToStr(NumberOf(twoDigits, "year") + 2000);
}

std::string LineA(const std::vector<std::string> &f, const std::string &seconds)
{
    // Format A fields are month, day, two-digit year, hour, minute, value and type. For example
    // "03 15 24 08 30 120 1" with seconds "00" gives "2024-03-15 08:30:00 120 1".
    return YearText(f[2]) + "-" + f[0] + "-" + f[1] + " " + f[3] + ":" + f[4] + ":" + seconds + " " + f[5] + " " + f[6];
}

std::string LineB(const std::vector<std::string> &f, const std::string &seconds)
{
    const std::string &stamp = f[0];
    // Format B packs the date and time into one field, read at 1-based positions: "0315240830"
    // gives month 03, day 15, year 2024 and 08:30.
    return YearText(dstr::Copy(stamp, 5, 2)) + "-" + dstr::Copy(stamp, 1, 2) + "-" + dstr::Copy(stamp, 3, 2) + " " +
           dstr::Copy(stamp, 7, 2) + ":" + dstr::Copy(stamp, 9, 2) + ":" + seconds + " " + f[1] + " " + f[2];
}

constexpr size_t kFieldsA = 7;
constexpr size_t kFieldsB = 6;

} // namespace

void ConvertRecords(std::vector<std::string> &lines, RecordFormat format, const std::string &seconds)
{
    const size_t needed = format == RecordFormat::A ? kFieldsA : kFieldsB;
    for (std::string &line : lines) {
        const std::vector<std::string> f = SplitStr(line, ' ');
        if (f.size() < needed)
            line.clear();
        else
            line = format == RecordFormat::A ? LineA(f, seconds) : LineB(f, seconds);
    }
}

void ConvertRecordsKetone(std::vector<std::string> &lines, const std::string &seconds, int32_t &announced)
{
    int32_t kept = 0;
    for (std::string &line : lines) {
        const std::vector<std::string> f = SplitStr(line, ' ');
        if (f.size() < kFieldsB) {
            line.clear();
            announced = kept;
            continue;
        }
        try {
            // The record is converted before the flag test, so a bad year throws even for a ketone
            // reading.
            std::string converted = LineB(f, seconds);
            if (NumberOf(f[4], "flag value") & kKetoneFlag) {
                line.clear();
            } else {
                line = std::move(converted);
                ++kept;
            }
        } catch (...) {
            announced = kept;
            throw;
        }
        announced = kept;
    }
}

RecordText JoinRecordLines(const std::vector<std::string> &lines, size_t capacity)
{
    RecordText result;
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        // Stops at the first line that does not fit together with its CR LF, even if later lines
        // are shorter, and counts every line from there as dropped. With capacity 10, "abc" takes
        // 5 bytes, "defgh" would need 12 in all, so one line is dropped.
        if (result.Text.size() + lines[i].size() + 2 > capacity)
            break;
        result.Text += lines[i];
        result.Text += "\r\n";
    }
    result.DroppedLines = static_cast<int>(lines.size() - i);
    return result;
}

} // namespace vmk
