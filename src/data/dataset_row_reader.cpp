#include "data/dataset_row_reader.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vmk {

namespace {

// A text column's value that a row holds as its bytes: the UTF-8 of plain ASCII is its Latin-1.
bool IsShortAscii(FieldType type, std::string_view text)
{
    return type == FieldType::String && text.size() <= RowCells::Builder::kLatin1Limit &&
           std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

DatasetRowReader::DatasetRowReader(std::vector<FieldType> types, size_t slotTotal, size_t spare)
    : types_(std::move(types)), texts_(types_.size()), slotTotal_(slotTotal), spare_(spare)
{
}

RowCells DatasetRowReader::Read(const SqlStatement &stmt)
{
    for (size_t column = 0; column < types_.size(); ++column)
        Append(column, stmt);
    return cells_.Finish(slotTotal_, spare_);
}

void DatasetRowReader::Append(size_t column, const SqlStatement &stmt)
{
    using Storage = SqlStatement::Storage;
    const FieldType type = types_[column];
    const int index = static_cast<int>(column);
    const SqlStatement::Cell cell = stmt.ColumnCell(index);
    // The usual pairs of column type and stored class without a value in between.
    switch (cell.storage) {
    case Storage::Null:
        cells_.AppendEmpty();
        return;
    case Storage::Integer:
        if (type == FieldType::Integer)
            cells_.AppendInteger(cell.integer);
        else if (type == FieldType::Boolean)
            cells_.AppendBoolean(cell.integer != 0);
        else
            cells_.Append(FieldValueFromStorage(type, QVariant(static_cast<qlonglong>(cell.integer)), zone_));
        return;
    case Storage::Float:
        if (type == FieldType::Float)
            cells_.AppendFloat(cell.real);
        else
            cells_.Append(FieldValueFromStorage(type, QVariant(cell.real), zone_));
        return;
    case Storage::Blob:
        cells_.Append(FieldValueFromStorage(type, stmt.ColumnValue(index), zone_));
        return;
    case Storage::Text:
        break;
    }
    if (IsShortAscii(type, cell.text))
        cells_.AppendLatin1(cell.text);
    else
        cells_.Append(texts_[column].Value(type, cell.text, zone_));
}

} // namespace vmk
