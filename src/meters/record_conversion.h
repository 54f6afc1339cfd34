#pragma once

// Conversion of a meter's raw records into the program's record lines
// "<year>-<month>-<day> <hour>:<minute>:<seconds> <value> <type>", and the record text of a
// block item. Pure text work: no port, no block.

#include "meters/meter_models.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vmk {

// A field that must be a number (the year, the Ruvo flags) is not one.
class RecordConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kRecordFieldNames[] = "FDate,FTime,fOrdinalValue,FValueType";
inline constexpr int32_t kRecordFieldCount = 4;
// A reading whose flags (field 4 of a Ruvo record) carry this bit is a ketone reading.
inline constexpr int32_t kKetoneFlag = 0x1000;

// Replaces each raw record by its record line, or by an empty line when it has too few fields
// (7 for format A, 6 for B). seconds is "00" in the program, "01" in the libraries. Throws
// RecordConversionError at the first record whose year is not a number; the lines before it
// are converted, it and the lines after it are left as they were.
void ConvertRecords(std::vector<std::string> &lines, RecordFormat format, const std::string &seconds);

// Format B that also drops ketone readings (to empty lines) and counts the readings kept. After
// every line, also one that fails, announced is set to the count kept so far; with no lines it
// keeps its value.
void ConvertRecordsKetone(std::vector<std::string> &lines, const std::string &seconds, int32_t &announced);

struct RecordText {
    std::string Text;     // each line followed by CR LF
    int DroppedLines = 0; // lines that did not fit whole
};
// The lines joined for a block item's Records field, cut after the last whole line that fits in
// capacity bytes so that no line is ever stored in part.
RecordText JoinRecordLines(const std::vector<std::string> &lines, size_t capacity);

} // namespace vmk
