/*
 * Implements the core of Dataset: parameter parsing and binding, fields and their name indexes,
 * open, close, requery and refresh, the cursor, and notices to grids. Open, Requery and Refresh
 * take their rows from ReadRows, sort them by sortText_ when it is set, fill calculated fields
 * with CalculateAll and then notify grids. Cursor moves call CheckBrowseMode first, fire
 * BeforeScroll and AfterScroll around the move, and go through MoveCursor. Every value read passes
 * through RowValue: lookup fields come from LookupValue, the other fields from their slot in the
 * row. In Edit and Insert the current row is read from buffer_.
 */
#include "data/dataset.h"

#include "data/sqlite_db.h"

#include <algorithm>
#include <utility>

namespace vmk {

Dataset::Dataset(SqliteDb *db, QObject *parent) : QObject(parent), db_(db) {}

Dataset::~Dataset() = default;

void Dataset::SetConnection(SqliteDb *db)
{
    // Closing first drops the rows read through the old connection; the dataset is left closed.
    Close();
    db_ = db;
}

QString Dataset::ErrorPrefix() const
{
    // A named dataset prefixes its errors, e.g. "qReadings: Field 'x' not found"; an unnamed one
    // gives the bare text.
    return objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
}

void Dataset::Fire(const Handler &handler)
{
    // An unset handler is skipped. An exception from a handler passes straight to the caller.
    if (handler)
        handler(*this);
}

void Dataset::SetState(DataSetState state)
{
    // Setting the same state again sends nothing. While controls are disabled the change is only
    // recorded, and the last EnableControls sends StateChanged.
    if (state_ == state)
        return;
    state_ = state;
    if (disableCount_ == 0)
        emit StateChanged();
}

void Dataset::CheckActive() const
{
    if (state_ == DataSetState::Inactive)
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// --- statement and parameters

void Dataset::SetSQL(const QString &sql)
{
    // The dataset closes before the text changes, so its rows always come from the current sql_.
    Close();
    sql_ = sql;
    ParseParams();
}

// Collects the ":name" placeholders outside literals, quoted names and comments, once each.
void Dataset::ParseParams()
{
    // The old list is kept only to carry values over to parameters whose names survive, compared
    // without case.
    std::vector<DatasetParam> old = std::move(params_);
    params_.clear();
    const QString &s = sql_;
    const int n = static_cast<int>(s.size());
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        // A quoted literal or name is skipped up to its closing character, so a ":x" inside it is
        // not a parameter. A doubled quote reads as two literals back to back, which skips the
        // same text. An unclosed quote skips the rest.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && s.at(i) != close)
                ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // A line comment ends at the newline; the for loop's ++i steps past it.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(s.at(i) == QLatin1Char('*') && s.at(i + 1) == QLatin1Char('/')))
                ++i;
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(s.at(i + 1)) && !s.at(i + 1).isDigit() &&
                   (i == 0 || s.at(i - 1) != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(s.at(j)))
                ++j;
            const QString name = s.mid(i + 1, j - i - 1);
            // A repeated name, compared without case, keeps its first spelling and adds no second
            // entry.
            if (!FindParam(name)) {
                DatasetParam param(name);
                for (const DatasetParam &p : old) {
                    if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
                        param.SetValue(p.Value());
                }
                params_.push_back(param);
            }
            // Scanning resumes past the name, because the for loop's ++i lands on the character
            // after it.
            i = j - 1;
        }
    }
}

DatasetParam &Dataset::Param(int index)
{
    if (index < 0 || index >= ParamCount())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Parameter index %1 out of range").arg(index));
    return params_[static_cast<size_t>(index)];
}

DatasetParam *Dataset::FindParam(const QString &name)
{
    QString wanted = name;
    // A leading ':' is accepted, so ":ID" and "id" find the same parameter.
    if (wanted.startsWith(QLatin1Char(':')))
        wanted.remove(0, 1);
    for (DatasetParam &p : params_) {
        if (p.Name().compare(wanted, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

DatasetParam &Dataset::ParamByName(const QString &name)
{
    if (DatasetParam *p = FindParam(name))
        return *p;
    throw DatabaseError(ErrorPrefix() + QStringLiteral("Parameter '%1' not found").arg(name));
}

void Dataset::BindParams(SqlStatement &stmt) const
{
    // The statement's own parameters are walked, 1-based, by the names it reports; a parameter
    // with an empty name is left unbound.
    const int count = stmt.ParameterCount();
    for (int i = 1; i <= count; ++i) {
        QString name = stmt.ParameterName(i);
        if (name.isEmpty())
            continue;
        // The first character, the prefix of the reported name, is dropped so that the name
        // compares with the DatasetParam names.
        name.remove(0, 1);
        // A statement parameter with no DatasetParam of that name is not bound.
        for (const DatasetParam &p : params_) {
            if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
                stmt.Bind(i, p.Value());
        }
    }
}

SqliteDb &Dataset::Db() const
{
    // Every use of the connection comes through here, so a missing or closed connection throws
    // DatabaseError.
    if (!db_ || !db_->IsOpen())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Missing connection or connection not open"));
    return *db_;
}

int Dataset::ExecSQL()
{
    // The statement is prepared again on each call. The dataset's state, rows and cursor are not
    // touched.
    SqlStatement stmt(Db(), sql_);
    BindParams(stmt);
    return stmt.Execute();
}

void Dataset::SetUpdateTable(const QString &table, const QString &keyField)
{
    // Both names are checked before either is stored, so a bad name keeps the previous table and
    // key. An empty key field is allowed.
    CheckSqlIdentifier(table, "table");
    if (!keyField.isEmpty())
        CheckSqlIdentifier(keyField, "field");
    updateTable_ = table;
    keyField_ = keyField;
}

// --- fields

Field &Dataset::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Field index %1 out of range").arg(index));
    return *fields_[static_cast<size_t>(index)];
}

Field *Dataset::FindField(const QString &name) const
{
    // The exact spelling is tried first, then the lower-case index, so a name that differs only in
    // case still finds its field.
    if (Field *f = fieldsByName_.value(name))
        return f;
    return fieldsByLowerName_.value(name.toLower());
}

void Dataset::IndexFieldNames()
{
    fieldsByName_.clear();
    fieldsByLowerName_.clear();
    // The first of two fields with one name is the one found, as by a search in field order.
    for (Field *f : fields_) {
        if (!fieldsByName_.contains(f->FieldName()))
            fieldsByName_.insert(f->FieldName(), f);
        const QString lower = f->FieldName().toLower();
        if (!fieldsByLowerName_.contains(lower))
            fieldsByLowerName_.insert(lower, f);
    }
}

Field &Dataset::FieldByName(const QString &name) const
{
    if (Field *f = FindField(name))
        return *f;
    throw DatabaseError(ErrorPrefix() + QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Dataset::FieldNames() const
{
    QStringList names;
    for (const Field *f : fields_)
        names << f->FieldName();
    return names;
}

Field &Dataset::AddField(const QString &name, FieldKind kind, FieldType type)
{
    if (Active())
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Cannot add fields to an open dataset"));
    // Only a present field of a non-data kind clashes. A name shared with a data field is
    // accepted, and FindField then returns the earlier field.
    for (const auto &f : allFields_) {
        if (f->present_ && f->FieldName().compare(name, Qt::CaseInsensitive) == 0 && f->Kind() != FieldKind::Data)
            throw DatabaseError(ErrorPrefix() + QStringLiteral("Duplicate field name '%1'").arg(name));
    }
    // Fields are owned by allFields_ and never removed before destruction, so the pointers in
    // fields_ and in both name hashes stay valid.
    allFields_.push_back(std::unique_ptr<Field>(new Field(this, name, kind, type)));
    Field &field = *allFields_.back();
    field.index_ = FieldCount();
    // Lookup fields store nothing in a row and get slot -1. Every other field takes the next slot
    // in order of adding; e.g. data, lookup, calculated give 0, -1, 1.
    field.slot_ = kind == FieldKind::Lookup ? -1 : slotCount_++;
    fields_.push_back(&field);
    // Both name indexes are rebuilt in full on each add so that they include the new field.
    IndexFieldNames();
    return field;
}

Field &Dataset::AddCalculatedField(const QString &name, FieldType type)
{
    return AddField(name, FieldKind::Calculated, type);
}

Field &Dataset::AddLookupField(const QString &name, FieldType type, const QString &keyFields, Dataset *lookupDataSet,
                               const QString &lookupKeyFields, const QString &lookupResultField)
{
    Field &field = AddField(name, FieldKind::Lookup, type);
    // The lookup settings are stored after AddField has checked the name and set the slot;
    // LookupValue reads them for each row.
    field.keyFields_ = keyFields;
    field.lookupDataSet_ = lookupDataSet;
    field.lookupKeyFields_ = lookupKeyFields;
    field.lookupResultField_ = lookupResultField;
    return field;
}

// --- open and close

void Dataset::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    // As with the class library, binding a lookup field opens its source.
    for (const auto &f : allFields_) {
        Dataset *source = f->LookupDataSet();
        if (f->Kind() == FieldKind::Lookup && source && source != this)
            source->Open();
    }
    // The rows are read while the state is still Inactive, so a failing read throws with the
    // dataset closed.
    rows_ = ReadRows();
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    if (!sortText_.isEmpty()) {
        // A failed sort drops the rows and the sort text, so the dataset stays inactive and the
        // next Open uses the query's order.
        try {
            ApplySort();
        } catch (...) {
            rows_.clear();
            cur_ = -1;
            sortText_.clear();
            throw;
        }
    }
    SetState(DataSetState::Browse);
    CalculateAll();
    NotifyData();
    Fire(AfterOpen);
    if (!IsEmpty())
        Fire(AfterScroll);
}

void Dataset::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    rows_.clear();
    // The edit buffer is dropped without the cancel events.
    buffer_ = Row();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    sortText_.clear();
    SetState(DataSetState::Inactive);
    NotifyData();
    Fire(AfterClose);
}

void Dataset::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void Dataset::Requery()
{
    if (!Active()) {
        Open();
        return;
    }
    // A pending edit is posted or cancelled before the rows are replaced, because buffer_ belongs
    // to the old current row.
    CheckBrowseMode();
    rows_ = ReadRows();
    // The cursor is reset here; First then fires the scroll events and sets Bof and Eof.
    cur_ = rows_.empty() ? -1 : 0;
    if (!sortText_.isEmpty())
        ApplySort();
    CalculateAll();
    NotifyData();
    First();
}

void Dataset::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    // The key value of the current row is taken before the re-read. Without a key field, or with
    // no current row, only the old position is kept.
    const Field *key = keyField_.isEmpty() ? nullptr : FindField(keyField_);
    const QVariant keyValue = key && cur_ >= 0 ? RowValue(rows_[static_cast<size_t>(cur_)], *key) : QVariant();
    const int oldRow = cur_;
    rows_ = ReadRows();
    if (!sortText_.isEmpty())
        ApplySort();
    CalculateAll();
    int row = -1;
    if (key && keyValue.isValid())
        row = FindRow(keyField_, keyValue, {});
    // When the record is not found the position is kept, clamped to the new count. For example,
    // old row 7 with 5 rows gives row 4, and an old -1 gives 0.
    if (row < 0 && !rows_.empty())
        row = std::clamp(oldRow, 0, RecordCount() - 1);
    cur_ = row;
    // Bof and Eof are true only for an empty result. Grids get DataChanged but no
    // CurrentRowChanged, and no scroll event fires.
    bof_ = eof_ = rows_.empty();
    NotifyData();
}

// --- cursor

void Dataset::MoveCursor(int row)
{
    // MoveCursor sets the row and tells grids; its callers set Bof and Eof themselves.
    cur_ = row;
    NotifyCurrent();
}

void Dataset::First()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    // On an empty dataset the cursor becomes -1, and both Bof and Eof end true.
    MoveCursor(rows_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = rows_.empty();
    Fire(AfterScroll);
}

void Dataset::Last()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    // RecordCount() - 1 is -1 when the dataset is empty, so no row is current.
    MoveCursor(RecordCount() - 1);
    eof_ = true;
    // Bof is true only when the dataset is empty; e.g. with one row, Last gives Eof true and Bof
    // false.
    bof_ = rows_.empty();
    Fire(AfterScroll);
}

void Dataset::Next()
{
    MoveBy(1);
}

void Dataset::Prior()
{
    MoveBy(-1);
}

int Dataset::MoveBy(int distance)
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    // This return comes after BeforeScroll, which is why these cases fire it alone.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    bof_ = eof_ = false;
    int moved = 0;
    int row = cur_;
    // The cursor steps one row at a time and stops at the last row with Eof set. For example,
    // MoveBy(5) from row 2 of 4 moves 1 and sets Eof.
    while (distance > 0) {
        if (row >= RecordCount() - 1) {
            eof_ = true;
            break;
        }
        ++row;
        ++moved;
        --distance;
    }
    while (distance < 0) {
        if (row <= 0) {
            bof_ = true;
            break;
        }
        --row;
        --moved;
        ++distance;
    }
    MoveCursor(row);
    Fire(AfterScroll);
    // The count is negative for moves toward the first row.
    return moved;
}

int Dataset::RecNo() const
{
    if (!Active() || cur_ < 0)
        return -1;
    return cur_ + 1;
}

void Dataset::SetRecNo(int recNo)
{
    CheckBrowseMode();
    // Going to the current record, or to a number outside 1..RecordCount, fires no events.
    // CheckBrowseMode has still run by then, so a pending edit is posted or cancelled.
    if (recNo == RecNo() || recNo < 1 || recNo > RecordCount())
        return;
    Fire(BeforeScroll);
    bof_ = eof_ = false;
    MoveCursor(recNo - 1);
    Fire(AfterScroll);
}

DatasetBookmark Dataset::GetBookmark() const
{
    if (!Active() || cur_ < 0)
        return {};
    // A bookmark holds the row's id, not its position; RowOfId finds it again by a linear search
    // over rows_.
    return {rows_[static_cast<size_t>(cur_)].id};
}

int Dataset::RowOfId(qint64 id) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

bool Dataset::BookmarkValid(const DatasetBookmark &bookmark) const
{
    return Active() && bookmark.IsValid() && RowOfId(bookmark.id) >= 0;
}

void Dataset::GotoBookmark(const DatasetBookmark &bookmark)
{
    CheckBrowseMode();
    const int row = bookmark.IsValid() ? RowOfId(bookmark.id) : -1;
    // An invalid bookmark and one whose row is gone both throw before BeforeScroll.
    if (row < 0)
        throw DatabaseError(ErrorPrefix() + QStringLiteral("Record not found"));
    Fire(BeforeScroll);
    bof_ = eof_ = false;
    MoveCursor(row);
    Fire(AfterScroll);
}

// --- grids

void Dataset::DisableControls()
{
    // Calls nest: each DisableControls needs its own EnableControls.
    ++disableCount_;
}

void Dataset::EnableControls()
{
    // An unmatched EnableControls is ignored, so the count never goes below zero.
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0) {
        // The last enable sends one full refresh and the state, since row, cursor and state
        // notices were dropped while disabled.
        emit DataChanged();
        emit StateChanged();
    }
}

void Dataset::NotifyData()
{
    if (disableCount_ == 0)
        emit DataChanged();
}

void Dataset::NotifyRow(int row)
{
    // A negative row sends nothing.
    if (disableCount_ == 0 && row >= 0)
        emit RowChanged(row);
}

void Dataset::NotifyCurrent()
{
    if (disableCount_ == 0)
        emit CurrentRowChanged(cur_);
}

// The values shown in a row: the edit buffer for the row being edited.
const Dataset::Row *Dataset::ShownRow(int row, int fieldIndex) const
{
    // A row or field out of range gives nullptr, which the callers turn into a null value or an
    // empty cell.
    if (row < 0 || row >= RecordCount() || fieldIndex < 0 || fieldIndex >= FieldCount())
        return nullptr;
    const bool editing = state_ == DataSetState::Edit || state_ == DataSetState::Insert;
    // In Edit or Insert the current row is read from buffer_, so a grid shows values not yet
    // posted.
    return editing && row == cur_ ? &buffer_ : &rows_[static_cast<size_t>(row)];
}

QVariant Dataset::ValueAt(int row, int fieldIndex) const
{
    const Row *r = ShownRow(row, fieldIndex);
    return r ? RowValue(*r, *fields_[static_cast<size_t>(fieldIndex)]) : QVariant();
}

void Dataset::CopyValueAt(int row, int fieldIndex, RowCells::Builder &into) const
{
    const Row *r = ShownRow(row, fieldIndex);
    if (!r) {
        into.AppendEmpty();
        return;
    }
    const Field &field = *fields_[static_cast<size_t>(fieldIndex)];
    // Lookup fields and fields without a slot have no stored cell and go through RowValue; the
    // others are copied from the row's cells directly.
    if (field.Kind() == FieldKind::Lookup || field.slot_ < 0)
        into.Append(DatasetCell(RowValue(*r, field)));
    else
        into.AppendCopy(r->values, static_cast<size_t>(field.slot_));
}

std::optional<WallClock> Dataset::WallClockAt(int row, int fieldIndex) const
{
    const Row *r = ShownRow(row, fieldIndex);
    const Field *field = r ? fields_[static_cast<size_t>(fieldIndex)] : nullptr;
    // An out-of-range row or field, a lookup field or a field without a slot gives nothing.
    if (!field || field->Kind() == FieldKind::Lookup || field->slot_ < 0)
        return std::nullopt;
    return r->values.WallClockAt(static_cast<size_t>(field->slot_));
}

QVariant Dataset::ValueAt(int row, const QString &fieldName) const
{
    const Field *field = FindField(fieldName);
    // An unknown name gives a null QVariant, not an exception.
    return field ? ValueAt(row, field->Index()) : QVariant();
}

const Dataset::Row *Dataset::ActiveRow() const
{
    switch (state_) {
    case DataSetState::CalcFields:
        return calcRow_;
    case DataSetState::Edit:
    case DataSetState::Insert:
        return &buffer_;
    case DataSetState::Browse:
        // A browsing dataset with no rows has no active row.
        return cur_ >= 0 ? &rows_[static_cast<size_t>(cur_)] : nullptr;
    case DataSetState::Inactive:
        break;
    }
    return nullptr;
}

Dataset::Row *Dataset::ActiveRowForWrite()
{
    // Browsing shows a stored row; only the calculation row and the edit buffer take writes.
    if (state_ == DataSetState::Browse)
        return nullptr;
    // Outside Browse, ActiveRow returns calcRow_, &buffer_ or nullptr, and calcRow_ and buffer_
    // are writable, so casting away const reuses its switch.
    return const_cast<Row *>(std::as_const(*this).ActiveRow());
}

QVariant Dataset::RowValue(const Row &row, const Field &field) const
{
    if (field.Kind() == FieldKind::Lookup)
        return LookupValue(field, row);
    // Lookup values are worked out on each read. Stored values are converted with zone_, the
    // system's zone at the last read, so date-times become local in that zone.
    return field.slot_ >= 0 ? row.values.Value(static_cast<size_t>(field.slot_), zone_) : QVariant();
}

} // namespace vmk
