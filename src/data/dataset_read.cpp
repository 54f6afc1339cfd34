// Reading a dataset's rows: the fields from the result columns, each row's values packed as the
// columns give them, the statement's closing order done on the rows as read, and the rows of the
// last read taken again for an unchanged reopen.

#include "data/dataset.h"
#include "data/dataset_read_order.h"
#include "data/dataset_text_values.h"
#include "data/sqlite_db.h"

#include <algorithm>
#include <memory>
#include <optional>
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

namespace {

// A text column's value that a row holds as its bytes: the UTF-8 of plain ASCII is its Latin-1.
bool IsShortAscii(FieldType type, std::string_view text)
{
    return type == FieldType::String && text.size() <= RowCells::Builder::kLatin1Limit &&
           std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::vector<Dataset::Row> Dataset::ReadRows()
{
    // With the closing ORDER BY done here the database reads the rows in the order it finds
    // them; a statement whose order cannot be done here keeps it.
    const std::optional<TrailingOrder> order = orderAsRead_ ? SplitTrailingOrder(sql_) : std::nullopt;
    auto stmtOwner = std::make_unique<SqlStatement>(Db(), order ? order->statement : sql_);
    BindFields(*stmtOwner);
    std::optional<ReadOrderKeys> keys = order ? ReadOrderKeys::For(*order, *stmtOwner, fields_) : std::nullopt;
    if (order && !keys) {
        stmtOwner = std::make_unique<SqlStatement>(Db(), sql_);
        BindFields(*stmtOwner);
    }
    SqlStatement &stmt = *stmtOwner;
    BindParams(stmt);
    readOrderSort_.clear(); // nothing is known of rows not yet read
    std::vector<Row> rows;
    const qint64 firstId = nextRowId_;
    const auto columns = static_cast<size_t>(stmt.ColumnCount());
    std::vector<ColumnTextValues> texts(columns);
    WallClockConverter converter;
    RowCells::Builder cells;
    const auto slotTotal = static_cast<size_t>(slotCount_);
    // Room in each row for the calculated values set after the read.
    const size_t spare = 8 * (slotTotal - std::min(slotTotal, columns));
    while (stmt.Step()) {
        for (size_t i = 0; i < columns; ++i) {
            const FieldType type = fields_[i]->DataType();
            const int column = static_cast<int>(i);
            const SqlStatement::Storage storage = stmt.ColumnStorage(column);
            // The usual pairs of column type and stored class, converted as FieldValueFromStorage
            // converts them, without a value in between.
            if (storage == SqlStatement::Storage::Null) {
                cells.AppendEmpty();
            } else if (storage == SqlStatement::Storage::Integer && type == FieldType::Integer) {
                cells.AppendInteger(stmt.ColumnInteger(column));
            } else if (storage == SqlStatement::Storage::Integer && type == FieldType::Boolean) {
                cells.AppendBoolean(stmt.ColumnInteger(column) != 0);
            } else if (storage == SqlStatement::Storage::Float && type == FieldType::Float) {
                cells.AppendFloat(stmt.ColumnFloat(column));
            } else if (storage != SqlStatement::Storage::Text) {
                cells.Append(FieldValueFromStorage(type, stmt.ColumnValue(column), converter));
            } else if (const std::string_view text = stmt.ColumnText(column); IsShortAscii(type, text)) {
                cells.AppendLatin1(text);
            } else {
                cells.Append(texts[i].Value(type, text, converter));
            }
        }
        Row row;
        row.id = nextRowId_++;
        row.values = cells.Finish(slotTotal, spare);
        if (keys)
            keys->Capture(stmt);
        rows.push_back(std::move(row));
    }
    if (keys)
        rows = InOrder(std::move(rows), keys->Order(), firstId);
    rowsRead_ += static_cast<qint64>(rows.size());
    return rows;
}

// The rows in the given order, numbered in it: their numbers give the statement's order.
std::vector<Dataset::Row> Dataset::InOrder(std::vector<Row> rows, const std::vector<size_t> &order, qint64 firstId)
{
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const size_t position : order) {
        sorted.push_back(std::move(rows[position]));
        sorted.back().id = firstId + static_cast<qint64>(sorted.size()) - 1;
    }
    return sorted;
}

QVariantList Dataset::ParamValues() const
{
    QVariantList values;
    for (const DatasetParam &p : params_)
        values << p.Value();
    return values;
}

void Dataset::SetReuseUnchangedRows(bool reuse, std::function<QVariant()> calcInputs)
{
    kept_ = KeptRows();
    kept_.enabled = reuse;
    kept_.calcInputs = std::move(calcInputs);
}

// The rows for Open: those kept from the last read when the statement, its parameters and the
// database are unchanged since, else a new read.
std::vector<Dataset::Row> Dataset::OpenRows()
{
    keptCalculation_ = false;
    if (!kept_.enabled)
        return ReadRows();
    KeptRows kept = std::move(kept_);
    kept_ = KeptRows();
    kept_.enabled = true;
    kept_.calcInputs = kept.calcInputs;
    const SqliteDb::ChangeStamp stamp = Db().Stamp();
    const bool sameWidth = kept.rows.empty() || kept.rows.front().values.size() == static_cast<size_t>(slotCount_);
    if (kept.valid && sameWidth && kept.sql == sql_ && kept.params == ParamValues() && kept.ownChanges == stamp.own &&
        kept.otherChanges == stamp.others) {
        keptCalculation_ = kept.calcInputs && kept.calculatedWith.isValid() && kept.calculatedWith == kept.calcInputs();
        std::vector<Row> rows = std::move(kept.rows);
        readOrderSort_ = kept.readOrderSort;
        kept.rows.clear();
        kept.valid = false;
        kept_ = std::move(kept);
        return rows;
    }
    kept = KeptRows();
    std::vector<Row> rows = ReadRows();
    kept_.sql = sql_;
    kept_.params = ParamValues();
    kept_.ownChanges = stamp.own;
    kept_.otherChanges = stamp.others;
    return rows;
}

} // namespace vmk
