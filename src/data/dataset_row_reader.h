#pragma once

// Turns the rows a statement gives into dataset rows, value by value as FieldValueFromStorage
// converts them, on the reading thread as the statement steps. The texts of a column that
// repeat (the dates of a day, a transfer's time) are converted once.

#include "data/dataset_field.h"
#include "data/dataset_row_cells.h"
#include "data/dataset_text_values.h"
#include "data/sqlite_db.h"

#include <vector>

namespace vmk {

class DatasetRowReader {
public:
    // types: the type of each result column's field; each row gets slotTotal values and room for
    // spare bytes of values set later.
    DatasetRowReader(std::vector<FieldType> types, size_t slotTotal, size_t spare);

    // The statement's current row.
    RowCells Read(const SqlStatement &stmt);

private:
    void Append(size_t column, const SqlStatement &stmt);

    const std::vector<FieldType> types_;
    const QTimeZone zone_ = QTimeZone::systemTimeZone(); // looked up once for the read
    std::vector<ColumnTextValues> texts_;
    RowCells::Builder cells_;
    const size_t slotTotal_;
    const size_t spare_;
};

} // namespace vmk
