/*
 * Moves a dataset between its Browse, Edit and Insert states and writes the edited row back to the
 * single update table with parameterised SQL. Edit and Insert put a copy of the row in buffer_.
 * Field writes go into that buffer and set modified_ through FieldChanged, and Post writes the
 * buffer with an INSERT or an UPDATE before copying it over rows_. Cancel throws the buffer away,
 * and Delete removes the stored row first and then the cached one. Each step fires its Before and
 * After events around the change, and calculated fields are recomputed through OnCalcFields
 * whenever a row's data changes.
 */
#include "data/dataset.h"

#include "data/sqlite_db.h"

#include <algorithm>

// Editing: the edit and insert states, the events around them, calculated fields, and the
// statements that write one row back to the update table.

namespace vmk {

namespace {

// Treats an invalid and a null variant as the same empty value. Otherwise values match only when
// their types match too, so an integer 1 and a double 1.0 count as a change and the column gets
// written.
bool SameValue(const QVariant &a, const QVariant &b)
{
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

void Dataset::CheckCanModify() const
{
    CheckActive();
    // A dataset needs an update table to write to, as well as not being read-only.
    if (readOnly_ || updateTable_.isEmpty())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Cannot modify a read-only dataset"));
}

bool Dataset::IsWritable(const Field &field) const
{
    // Only data fields that came from a column of the update table (names compared without case)
    // are written or used to find a stored row.
    return field.Kind() == FieldKind::Data && !field.originColumn_.isEmpty() &&
           field.originTable_.compare(updateTable_, Qt::CaseInsensitive) == 0;
}

void Dataset::CheckBrowseMode()
{
    CheckActive();
    // Leaving an edit means posting it if any data field changed, and cancelling it otherwise.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void Dataset::Edit()
{
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // With no row to edit, Edit starts an insert instead.
    if (rows_.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeEdit);
    // Edits go to a copy; the stored row stays as it was read, so WriteUpdate can compare against
    // it and find it.
    buffer_ = rows_[static_cast<size_t>(cur_)];
    CalculateRow(buffer_);
    modified_ = false;
    SetState(DataSetState::Edit);
    NotifyRow(cur_);
    Fire(AfterEdit);
}

void Dataset::Insert()
{
    BeginInsertAppend(false);
}

void Dataset::Append()
{
    BeginInsertAppend(true);
}

void Dataset::BeginInsertAppend(bool append)
{
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // Remembered so that Cancel can go back to the row that was current.
    insertReturnRow_ = cur_;
    // Example: with 3 rows and cur_ 1, Insert places the new row at index 1 and pushes the old one
    // to 2. Append, or either call with no current row, places it at index 3.
    const int pos = append || cur_ < 0 ? RecordCount() : cur_;
    Row row;
    // Rows get ids from a running counter, and the new row gets an empty cell for every slot.
    row.id = nextRowId_++;
    row.values = RowCells(static_cast<size_t>(slotCount_));
    rows_.insert(rows_.begin() + pos, row);
    buffer_ = row;
    cur_ = pos;
    bof_ = eof_ = false;
    SetState(DataSetState::Insert);
    // If an OnNewRecord handler throws, the placeholder row is removed and the dataset goes back
    // to browsing the old row before the exception goes on.
    try {
        Fire(OnNewRecord);
    } catch (...) {
        rows_.erase(rows_.begin() + pos);
        cur_ = insertReturnRow_;
        buffer_ = Row();
        SetState(DataSetState::Browse);
        throw;
    }
    // Values that OnNewRecord set don't count as changes. Leaving an otherwise untouched new row
    // through CheckBrowseMode therefore cancels it rather than posting it.
    modified_ = false;
    NotifyData();
    NotifyCurrent();
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void Dataset::Post()
{
    CheckActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Dataset not in edit or insert mode"));
    Fire(BeforePost);
    // A BeforePost handler may already have posted or cancelled; then there is nothing left to
    // write.
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    const bool inserting = state_ == DataSetState::Insert;
    // The database is written first. If that throws, the buffer and state are left as they were,
    // so the edit can be corrected and posted again.
    if (inserting)
        WriteInsert();
    else
        WriteUpdate();
    // The buffer, which after an insert holds what ReadBackInserted read, replaces the cached row.
    rows_[static_cast<size_t>(cur_)] = buffer_;
    buffer_ = Row();
    modified_ = false;
    SetState(DataSetState::Browse);
    CalculateRow(rows_[static_cast<size_t>(cur_)]);
    // An insert changes the row count, so all the data is announced; an update announces only its
    // row.
    if (inserting)
        NotifyData();
    else
        NotifyRow(cur_);
    Fire(AfterPost);
}

void Dataset::Cancel()
{
    CheckActive();
    if (state_ == DataSetState::Edit) {
        Fire(BeforeCancel);
        buffer_ = Row();
        modified_ = false;
        SetState(DataSetState::Browse);
        NotifyRow(cur_);
        Fire(AfterCancel);
    } else if (state_ == DataSetState::Insert) {
        Fire(BeforeCancel);
        Fire(BeforeScroll);
        // The placeholder row added by BeginInsertAppend is removed, and the position goes back to
        // where it was.
        rows_.erase(rows_.begin() + cur_);
        buffer_ = Row();
        modified_ = false;
        // Example: with 3 rows and the last current, Append adds index 3 and remembers 2. After
        // the erase, 3 rows remain and clamp(2, 0, 2) makes row 2 current again.
        cur_ = rows_.empty() ? -1 : std::clamp(insertReturnRow_, 0, RecordCount() - 1);
        bof_ = eof_ = rows_.empty();
        SetState(DataSetState::Browse);
        NotifyData();
        NotifyCurrent();
        Fire(AfterCancel);
        Fire(AfterScroll);
    }
}

void Dataset::Delete()
{
    CheckActive();
    // Deleting a row not yet posted just cancels its insert.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (rows_.empty())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    // The stored row is deleted first; if that fails, the cached row is kept.
    WriteDelete(rows_[static_cast<size_t>(cur_)]);
    rows_.erase(rows_.begin() + cur_);
    buffer_ = Row();
    modified_ = false;
    // The row that took the deleted row's index becomes current, or else the new last row.
    // Example: with 3 rows, deleting index 2 gives min(2, 1) = 1.
    cur_ = rows_.empty() ? -1 : std::min(cur_, RecordCount() - 1);
    bof_ = eof_ = rows_.empty();
    SetState(DataSetState::Browse);
    NotifyData();
    NotifyCurrent();
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// --- calculated fields

bool Dataset::HasCalculatedFields() const
{
    return std::any_of(fields_.begin(), fields_.end(), [](const Field *f) { return f->IsCalculated(); });
}

void Dataset::CalculateRow(Row &row)
{
    if (!HasCalculatedFields())
        return;
    for (const Field *f : fields_) {
        // Calculated slots are cleared first, so a handler that sets only some of them leaves no
        // values from the last calculation.
        if (f->Kind() == FieldKind::Calculated)
            row.values.Set(static_cast<size_t>(f->slot_), DatasetCell());
    }
    const DataSetState saved = state_;
    Row *savedRow = calcRow_;
    // In the CalcFields state, Field::SetValue accepts writes to calculated fields, and calcRow_
    // names the row being calculated. Both are saved and put back, also when a handler throws, so
    // calculations can nest.
    state_ = DataSetState::CalcFields;
    calcRow_ = &row;
    try {
        Fire(OnCalcFields);
    } catch (...) {
        state_ = saved;
        calcRow_ = savedRow;
        throw;
    }
    state_ = saved;
    calcRow_ = savedRow;
}

void Dataset::CalculateAll()
{
    if (!HasCalculatedFields())
        return;
    for (Row &row : rows_)
        CalculateRow(row);
}

void Dataset::FieldChanged(Field &field)
{
    // Only a change to a data field marks the row modified and recalculates it.
    if (field.Kind() == FieldKind::Data) {
        modified_ = true;
        CalculateRow(buffer_);
    }
    NotifyRow(cur_);
}

// --- writing

void Dataset::WriteInsert()
{
    SqliteDb &db = Db();
    QStringList columns;
    QStringList marks;
    QVariantList args;
    for (const Field *f : fields_) {
        if (!IsWritable(*f))
            continue;
        const QVariant v = buffer_.values.Value(static_cast<size_t>(f->slot_), zone_);
        // Null values are left out so that the table's column defaults apply to them; with nothing
        // left, the statement is DEFAULT VALUES.
        if (!v.isValid() || v.isNull())
            continue;
        CheckSqlIdentifier(f->originColumn_, "field");
        columns << f->originColumn_;
        marks << QStringLiteral("?");
        args << FieldValueToStorage(f->DataType(), v);
    }
    const QString sql = columns.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(updateTable_)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(updateTable_, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    db.Exec(sql, args);
    // The row id of the INSERT just run locates the new row for the read-back.
    ReadBackInserted(db.LastInsertRowId());
}

// Reads the new row back so that autonumbers and column defaults show; a table without row
// IDs keeps what was posted.
void Dataset::ReadBackInserted(qint64 rowId)
{
    SqliteDb &db = Db();
    // Without a rowid the new row can't be found, so the posted values stay.
    if (!db.TableHasRowId(updateTable_))
        return;
    std::vector<const Field *> written;
    QStringList columns;
    for (const Field *f : fields_) {
        // Columns whose names fail the identifier check are left out of the read-back instead of
        // raising an error.
        if (IsWritable(*f) && IsValidSqlIdentifier(f->originColumn_)) {
            written.push_back(f);
            columns << f->originColumn_;
        }
    }
    if (columns.isEmpty())
        return;
    SqlStatement stmt(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columns.join(QLatin1Char(',')), updateTable_));
    stmt.Bind(1, rowId);
    // If no row comes back, the buffer keeps what was posted.
    if (!stmt.Step())
        return;
    // Result column i belongs to written[i], since both were filled in the same loop. Every
    // writable column is read back, including those the INSERT left out.
    for (size_t i = 0; i < written.size(); ++i) {
        buffer_.values.Set(static_cast<size_t>(written[i]->slot_),
                           FieldValueFromStorage(written[i]->DataType(), stmt.ColumnValue(static_cast<int>(i))));
    }
}

// Appends the condition that finds the stored row: its key, or every value it was read with.
void Dataset::AppendRowMatch(QString &sql, QVariantList &args, const Row &row) const
{
    // With a key field set, only its value identifies the row, and the key must be a writable
    // field.
    if (!keyField_.isEmpty()) {
        const Field *key = FindField(keyField_);
        if (!key || !IsWritable(*key))
            throw DatabaseError(ErrorPrefix() + QStringLiteral("Key field '%1' not found").arg(keyField_));
        // IS rather than = makes a null key match a stored null.
        sql += QStringLiteral(" WHERE %1 IS ?").arg(key->originColumn_);
        args << FieldValueToStorage(key->DataType(), row.values.Value(static_cast<size_t>(key->slot_), zone_));
        return;
    }
    QStringList terms;
    // Without a key, every writable column must match the values the row was read with, so a row
    // changed since then is not found.
    for (const Field *f : fields_) {
        if (!IsWritable(*f))
            continue;
        CheckSqlIdentifier(f->originColumn_, "field");
        terms << QStringLiteral("%1 IS ?").arg(f->originColumn_);
        args << FieldValueToStorage(f->DataType(), row.values.Value(static_cast<size_t>(f->slot_), zone_));
    }
    if (terms.isEmpty())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("No column of table '%1' in the result").arg(updateTable_));
    // The subquery picks one rowid, so when several stored rows hold the same values only one of
    // them is changed or deleted.
    sql += QStringLiteral(" WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
               .arg(updateTable_, terms.join(QStringLiteral(" AND ")));
}

void Dataset::WriteUpdate()
{
    // The cached row still holds the values as read, for both the comparison and the row match.
    const Row &old = rows_[static_cast<size_t>(cur_)];
    QStringList sets;
    QVariantList args;
    for (const Field *f : fields_) {
        const auto slot = static_cast<size_t>(f->slot_);
        // Only columns whose value changed are set. Example: editing just the name in a row of id
        // and name gives UPDATE with SET name = ? followed by the match.
        if (!IsWritable(*f) || SameValue(old.values.Value(slot, zone_), buffer_.values.Value(slot, zone_)))
            continue;
        CheckSqlIdentifier(f->originColumn_, "field");
        sets << QStringLiteral("%1 = ?").arg(f->originColumn_);
        args << FieldValueToStorage(f->DataType(), buffer_.values.Value(slot, zone_));
    }
    // Nothing changed, so no statement runs and Post goes on.
    if (sets.isEmpty())
        return;
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(updateTable_, sets.join(QLatin1Char(',')));
    AppendRowMatch(sql, args, old);
    // No affected row means the stored row no longer matches, and Post stops with the buffer kept.
    if (Db().Exec(sql, args) == 0)
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Record not found or changed by another user"));
}

void Dataset::WriteDelete(const Row &row)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(updateTable_);
    QVariantList args;
    AppendRowMatch(sql, args, row);
    // As for an update, zero deleted rows means the match failed, and the cached row is kept.
    if (Db().Exec(sql, args) == 0)
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Record not found or changed by another user"));
}

} // namespace vmk
