#pragma once

// The values of one column's texts as a dataset read converts them, each distinct text converted
// once where texts repeat: the readings of a day share their date, those of a transfer their
// transfer time, and the times of day come back day after day. A column whose texts rarely
// repeat (the time stamps of single readings) stops keeping them after a while.

#include "data/dataset_cell.h"
#include "data/dataset_field.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace vmk {

class ColumnTextValues {
public:
    // The value FieldValueFromText gives for the text, as a cell.
    const DatasetCell &Value(FieldType type, std::string_view text, const QTimeZone &zone);

private:
    static constexpr size_t kKept = 4096; // distinct texts kept at most
    static constexpr size_t kTrial = 512; // texts looked up before the column is judged
    bool lastValid_ = false;
    std::string lastText_;
    DatasetCell last_;
    bool keep_ = true;
    size_t lookups_ = 0;
    size_t found_ = 0;
    std::unordered_map<std::string, DatasetCell> seen_;
};

} // namespace vmk
