// Reading a dataset's rows: the fields from the result columns, then each row's values packed as
// the columns give them, in the order the statement gives them.

#include "data/dataset.h"
#include "data/dataset_text_values.h"
#include "data/sqlite_db.h"

#include <QTimeZone>

#include <algorithm>
#include <memory>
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

// Appends the value of the statement's column to the row being built, as FieldValueFromStorage
// converts it, without a value in between for the usual pairs of column type and stored class;
// the texts of a column that repeat are converted once.
void AppendColumn(const SqlStatement &stmt, int column, FieldType type, ColumnTextValues &texts, const QTimeZone &zone,
                  RowCells::Builder &cells)
{
    using Storage = SqlStatement::Storage;
    const SqlStatement::Cell cell = stmt.ColumnCell(column);
    switch (cell.storage) {
    case Storage::Null:
        cells.AppendEmpty();
        return;
    case Storage::Integer:
        if (type == FieldType::Integer)
            cells.AppendInteger(cell.integer);
        else if (type == FieldType::Boolean)
            cells.AppendBoolean(cell.integer != 0);
        else
            cells.Append(FieldValueFromStorage(type, QVariant(static_cast<qlonglong>(cell.integer)), zone));
        return;
    case Storage::Float:
        if (type == FieldType::Float)
            cells.AppendFloat(cell.real);
        else
            cells.Append(FieldValueFromStorage(type, QVariant(cell.real), zone));
        return;
    case Storage::Blob:
        cells.Append(FieldValueFromStorage(type, stmt.ColumnValue(column), zone));
        return;
    case Storage::Text:
        break;
    }
    if (IsShortAscii(type, cell.text))
        cells.AppendLatin1(cell.text);
    else
        cells.Append(texts.Value(type, cell.text, zone));
}

} // namespace

// Builds the field list from the result columns: data fields in column order (a field object
// keeps its identity across reopening), then the calculated and lookup fields.
void Dataset::BindFields(SqlStatement &stmt)
{
    for (auto &f : allFields_) {
        if (f->Kind() == FieldKind::Data)
            f->present_ = false;
    }
    std::vector<Field *> list;
    const int columns = stmt.ColumnCount();
    for (int i = 0; i < columns; ++i) {
        QString name = stmt.ColumnName(i);
        const QString base = name;
        for (int k = 1; std::any_of(list.begin(), list.end(),
                                    [&](Field *f) { return f->FieldName().compare(name, Qt::CaseInsensitive) == 0; });
             ++k)
            name = base + QStringLiteral("_%1").arg(k);
        Field *field = nullptr;
        for (auto &f : allFields_) {
            if (f->Kind() == FieldKind::Data && f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
                field = f.get();
        }
        if (!field) {
            allFields_.push_back(std::unique_ptr<Field>(new Field(this, name, FieldKind::Data, FieldType::Unknown)));
            field = allFields_.back().get();
        }
        field->name_ = name;
        field->type_ = FieldTypeFromDeclared(stmt.ColumnDeclaredType(i));
        field->size_ = field->type_ == FieldType::String ? FieldSizeFromDeclared(stmt.ColumnDeclaredType(i)) : 0;
        field->originTable_ = stmt.ColumnTableName(i);
        field->originColumn_ = stmt.ColumnOriginName(i);
        field->noCase_ = field->type_ == FieldType::String && !field->originTable_.isEmpty() &&
                         Db().ColumnCollation(field->originTable_, field->originColumn_) == QLatin1String("NOCASE");
        field->present_ = true;
        list.push_back(field);
    }
    for (auto &f : allFields_) {
        if (f->Kind() != FieldKind::Data)
            list.push_back(f.get());
    }
    // A lookup field's value comes from its source: the rows hold no place for it.
    slotCount_ = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->index_ = static_cast<int>(i);
        if (list[i]->Kind() != FieldKind::Lookup)
            list[i]->slot_ = slotCount_++;
    }
    for (Field *f : list) {
        if (f->Kind() == FieldKind::Lookup)
            f->slot_ = -1;
    }
    fields_ = std::move(list);
    IndexFieldNames();
}

std::vector<Dataset::Row> Dataset::ReadRows()
{
    SqlStatement stmt(Db(), sql_);
    BindFields(stmt);
    BindParams(stmt);
    const int columns = stmt.ColumnCount();
    std::vector<FieldType> types;
    for (int i = 0; i < columns; ++i)
        types.push_back(fields_[size_t(i)]->DataType());
    std::vector<ColumnTextValues> texts(types.size());
    const auto slotTotal = static_cast<size_t>(slotCount_);
    // Room in each row for the calculated values set after the read.
    const size_t spare = 8 * (slotTotal - std::min(slotTotal, types.size()));
    zone_ = QTimeZone::systemTimeZone();
    RowCells::Builder cells;
    std::vector<Row> rows;
    while (stmt.Step()) {
        for (int i = 0; i < columns; ++i)
            AppendColumn(stmt, i, types[size_t(i)], texts[size_t(i)], zone_, cells);
        rows.push_back(Row{nextRowId_++, cells.Finish(slotTotal, spare)});
    }
    rowsRead_ += static_cast<qint64>(rows.size());
    return rows;
}

} // namespace vmk
