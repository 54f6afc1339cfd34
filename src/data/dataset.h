#pragma once

// A query dataset over one SQLCipher connection: SQL text with named parameters (":name"), a
// static cursor over every row read at Open, fields by case-insensitive name, the browse, edit
// and insert states, writes back to one table by its key field, Locate, client-side sort,
// calculated and lookup fields, and the dataset events with the firing rules of the class
// library's datasets:
//
//   Open      BeforeOpen, (lookup sources opened), (OnCalcFields per row), AfterOpen,
//             AfterScroll unless empty
//   Close     BeforeClose, AfterClose (pending edits are dropped)
//   First/Last (also on the row already current), SetRecNo to another row, GotoBookmark
//             [implicit Post/Cancel], BeforeScroll, AfterScroll
//   Next/Prior/MoveBy(n)
//             [implicit Post/Cancel], BeforeScroll, then AfterScroll only when not already at
//             the end in that direction (Next on the last row sets Eof and fires AfterScroll;
//             Next at Eof fires BeforeScroll alone); MoveBy(0) fires BeforeScroll alone
//   Locate    BeforeScroll, [implicit Post/Cancel], AfterScroll only when found
//   Insert/Append
//             [implicit Post/Cancel], BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert,
//             AfterScroll (Edit on an empty dataset inserts)
//   Edit      [implicit Post/Cancel], BeforeEdit, OnCalcFields, AfterEdit
//   Post      BeforePost, (write), OnCalcFields, AfterPost; no scroll events; Post while
//             browsing throws
//   Cancel    BeforeCancel, [BeforeScroll when inserting], AfterCancel, [AfterScroll when
//             inserting]
//   Delete    BeforeDelete, BeforeScroll, (write), AfterDelete, AfterScroll (also when the
//             dataset is now empty); Delete while inserting cancels the insert
//   Requery   [implicit Post/Cancel], re-read with the current parameters, then as First
//   Refresh, SetSort
//             [implicit Post/Cancel], no events
//   SetValue of a data field while editing: Modified, then OnCalcFields
//
// The implicit step before a move is the class library's CheckBrowseMode: Post when a field
// was changed since Edit/Insert (values set in OnNewRecord do not count), else Cancel.
// OnCalcFields runs only when the dataset has calculated or lookup fields. Events fire whether
// or not controls are disabled; DisableControls only holds back the notifications to grids
// (the signals below), and the last EnableControls sends one full refresh. An exception thrown
// by a handler leaves the dataset in the state it had reached and reaches the caller.

#include "data/dataset_cell.h"
#include "data/dataset_field.h"
#include "data/dataset_row_cells.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vmk {

class SqliteDb;
class SqlStatement;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text field matches when it starts with the value
};

// A remembered record; valid while that record is in the result.
struct DatasetBookmark {
    qint64 id = -1;
    bool IsValid() const { return id >= 0; }
};

class DatasetParam {
public:
    explicit DatasetParam(QString name) : name_(std::move(name)) {}
    const QString &Name() const { return name_; }
    const QVariant &Value() const { return value_; }
    void SetValue(const QVariant &value) { value_ = value; }
    void Clear() { value_ = QVariant(); }

private:
    QString name_;
    QVariant value_;
};

class Dataset : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(Dataset &)>;

    explicit Dataset(SqliteDb *db = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void SetConnection(SqliteDb *db);
    SqliteDb *Connection() const { return db_; }

    // --- statement and parameters
    // Closes the dataset, replaces the text and rebuilds the parameter list from the ":name"
    // placeholders (outside quotes and comments); a parameter that keeps its name keeps its value.
    void SetSQL(const QString &sql);
    const QString &SQL() const { return sql_; }
    int ParamCount() const { return static_cast<int>(params_.size()); }
    DatasetParam &Param(int index);
    // Case-insensitive; throws DatabaseError "Parameter 'x' not found" when absent.
    DatasetParam &ParamByName(const QString &name);
    DatasetParam *FindParam(const QString &name);
    // Runs the statement without opening the dataset (INSERT, UPDATE, DELETE, ...); returns the
    // rows changed. Throws DatabaseError.
    int ExecSQL();

    // The one table that Post and Delete write, and its key field. Both are program constants
    // (checked as identifiers; throws otherwise). Without a key field a row is found by all the
    // values it was read with. After an insert the row is read back by its row ID, so
    // autonumbers and column defaults show.
    void SetUpdateTable(const QString &table, const QString &keyField = QString());
    const QString &UpdateTable() const { return updateTable_; }
    const QString &KeyField() const { return keyField_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }

    // --- open and close
    void Open();
    void Close();
    void SetActive(bool active);
    bool Active() const { return state_ != DataSetState::Inactive; }
    // Re-reads the rows with the current parameters and goes to the first row (as First).
    // Opens the dataset when it is closed.
    void Requery();
    // Re-reads the rows and stays on the same record (by key, else by position); no scroll
    // events.
    void Refresh();
    // Rows read from the database since the dataset was made (by Open, Requery and Refresh).
    qint64 RowsRead() const { return rowsRead_; }
    DataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    // --- fields
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field &Fields(int index) const;
    // Case-insensitive; throws DatabaseError "Field 'x' not found" when absent.
    Field &FieldByName(const QString &name) const;
    Field *FindField(const QString &name) const;
    QStringList FieldNames() const;
    // Define before Open; they stay across Close/Open.
    Field &AddCalculatedField(const QString &name, FieldType type);
    Field &AddLookupField(const QString &name, FieldType type, const QString &keyFields, Dataset *lookupDataSet,
                          const QString &lookupKeyFields, const QString &lookupResultField);

    // --- cursor
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return rows_.empty(); }
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    // 1-based number of the current row; -1 when closed or empty.
    int RecNo() const;
    void SetRecNo(int recNo);
    DatasetBookmark GetBookmark() const;
    bool BookmarkValid(const DatasetBookmark &bookmark) const;
    // Throws DatabaseError "Record not found" for a bookmark whose record is gone.
    void GotoBookmark(const DatasetBookmark &bookmark);

    // KeyFields separated by ';'; KeyValues a single value or a QVariantList with one value per
    // field. Searches from the first row in the current order. Without caseInsensitive a text
    // field matches as the database compares its column (a NOCASE column ignores case).
    bool Locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options = {});
    // Value of ResultFields (';' gives a QVariantList) in the first matching row without moving
    // the cursor; a null QVariant when none matches.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields) const;

    // --- editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();

    // --- client-side sort: "fDateTime,fID", "fDate DESC", "fName ASC, fID DESC"; empty gives the
    // query's order. The current record stays current; no scroll events. Reset by Close.
    // Values compare as they are shown: date-times by their date and wall-clock time, so that a
    // reading stored in an hour the local clock skipped or repeated keeps its stored place.
    void SetSort(const QString &sortText);
    const QString &Sort() const { return sortText_; }
    // --- grids
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // 0-based row of the cursor, -1 when none.
    int CurrentRow() const { return cur_; }
    // Value of a field in any row without moving the cursor (the edit buffer for the row being
    // edited). Null for a row or field out of range.
    QVariant ValueAt(int row, int fieldIndex) const;
    QVariant ValueAt(int row, const QString &fieldName) const;
    // Appends what ValueAt gives, without making a value in between for a data or calculated
    // field.
    void CopyValueAt(int row, int fieldIndex, RowCells::Builder &into) const;
    // The system's zone of the last read, in which its stored date-times become local ones.
    const QTimeZone &ReadZone() const { return zone_; }
    // The date and wall-clock time of a stored date-time in any row (as ValueAt finds the row),
    // without a local date-time made; nothing for any other value.
    std::optional<WallClock> WallClockAt(int row, int fieldIndex) const;

    // --- events
    Handler BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Handler BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Handler BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Handler BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Handler OnCalcFields, OnNewRecord;

signals:
    // Rows, order or fields changed: a grid rebuilds.
    void DataChanged();
    // One row's values changed.
    void RowChanged(int row);
    // The cursor moved to another row (-1 when none).
    void CurrentRowChanged(int row);
    void StateChanged();

private:
    friend class Field;
    struct Row {
        qint64 id = -1;
        RowCells values; // one per slot: data fields, then calculated fields
    };

    // dataset.cpp
    QString ErrorPrefix() const;
    SqliteDb &Db() const;
    void Fire(const Handler &handler);
    void SetState(DataSetState state);
    void CheckActive() const;
    void ParseParams();
    void BindParams(SqlStatement &stmt) const;
    Field &AddField(const QString &name, FieldKind kind, FieldType type);
    void IndexFieldNames();
    void MoveCursor(int row);
    int RowOfId(qint64 id) const;
    void NotifyData();
    void NotifyRow(int row);
    void NotifyCurrent();
    const Row *ActiveRow() const;
    const Row *ShownRow(int row, int fieldIndex) const;
    Row *ActiveRowForWrite();
    QVariant RowValue(const Row &row, const Field &field) const;
    // dataset_read.cpp
    void BindFields(SqlStatement &stmt);
    std::vector<Row> ReadRows();
    // dataset_edit.cpp
    void CheckCanModify() const;
    bool IsWritable(const Field &field) const;
    void BeginInsertAppend(bool append);
    void CalculateRow(Row &row);
    void CalculateAll();
    bool HasCalculatedFields() const;
    void FieldChanged(Field &field);
    void WriteInsert();
    void ReadBackInserted(qint64 rowId);
    void AppendRowMatch(QString &sql, QVariantList &args, const Row &row) const;
    void WriteUpdate();
    void WriteDelete(const Row &row);
    // dataset_search.cpp
    int FindRow(const QString &keyFields, const QVariant &keyValues, LocateOptions options) const;
    QVariant LookupValue(const Field &field, const Row &row) const;
    void ApplySort();
    QVariant SortValueOf(const Row &row, const Field &field) const;

    SqliteDb *db_ = nullptr;
    QString sql_;
    std::vector<DatasetParam> params_;
    QString updateTable_;
    QString keyField_;
    bool readOnly_ = false;

    std::vector<std::unique_ptr<Field>> allFields_; // owned; never removed before destruction
    std::vector<Field *> fields_;                   // the present fields in order
    int dataSlots_ = 0;
    int slotCount_ = 0; // values a row holds: the data and calculated fields

    std::vector<Row> rows_;
    qint64 nextRowId_ = 0;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    Row buffer_;               // the record being edited or inserted
    int insertReturnRow_ = -1; // row current before an insert, for Cancel
    Row *calcRow_ = nullptr;   // the record OnCalcFields works on
    bool modified_ = false;
    QString sortText_;
    int disableCount_ = 0;
    // The present fields by name as spelt and in lower case, for lookups by name in every row.
    QHash<QString, Field *> fieldsByName_;
    QHash<QString, Field *> fieldsByLowerName_;
    qint64 rowsRead_ = 0;
    // The system's zone when the rows were read: their stored date-times become local
    // date-times in it when asked for.
    QTimeZone zone_;
};

} // namespace vmk
