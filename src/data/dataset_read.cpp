// Reading a dataset's rows: the fields from the result columns, then each row's values packed as
// the columns give them (by DatasetRowReader, which converts a long read on a helper thread), in
// the order the statement gives them.

#include "data/dataset.h"
#include "data/dataset_row_reader.h"
#include "data/sqlite_db.h"

#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <utility>

namespace vmk {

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
    const auto slotTotal = static_cast<size_t>(slotCount_);
    // Room in each row for the calculated values set after the read.
    const size_t spare = 8 * (slotTotal - std::min(slotTotal, types.size()));
    zone_ = QTimeZone::systemTimeZone();
    DatasetRowReader reader(std::move(types), slotTotal, spare, zone_);
    while (stmt.Step())
        reader.Take(stmt);
    std::vector<RowCells> values = reader.Finish();
    std::vector<Row> rows(values.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].id = nextRowId_++;
        rows[i].values = std::move(values[i]);
    }
    rowsRead_ += static_cast<qint64>(rows.size());
    return rows;
}

} // namespace vmk
