#pragma once

// Widget-free statements of the report page and the preferences: the lookup lists of the data
// list, the unit settings, the value-type texts in the current language, and a copy of a
// dataset's rows for work that must not follow later changes (the spreadsheet export, a slice of
// rows at a time).

#include "data/dataset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vmk {

class SqliteDb;

// The three tables whose first two columns (key, text) fill a lookup column.
enum class LookupTable { SlotType, ValueType, ValueStatus };

// Clears both lists, then adds for each row of the table, in the order read, the translated
// trimmed text of its first column to keys and of its second to picks. Errors reach the caller
// (DatabaseError).
void FillFromTable(SqliteDb &db, LookupTable table, QStringList &keys, QStringList &picks);

// Writes unit, language ID and unit scale (text with a dot, nine decimals) into System_Info in
// one transaction; on an error nothing is changed and the error reaches the caller.
void StoreUnitSettings(SqliteDb &db, const QString &unitText, int languageId, float unitScale);

// Sets each value type's shown text to the translation of its base text. Returns false (with
// the error logged) when a row could not be written; the rows before it keep their new texts.
bool TranslateValueTypes(SqliteDb &db);

// The rows of a dataset as they were when the copy was taken: every field, calculated and
// lookup fields included, in the dataset's current order.
class DatasetSnapshot {
public:
    DatasetSnapshot() = default;
    explicit DatasetSnapshot(const Dataset &dataset);
    // Only the fields named (those of them the dataset has), for a copy that must be quick.
    DatasetSnapshot(const Dataset &dataset, const QStringList &fieldNames);
    // Only the rows first to first + count - 1 (as far as they exist) of those fields, for a long
    // list copied a slice at a time.
    DatasetSnapshot(const Dataset &dataset, const QStringList &fieldNames, int first, int count);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const QStringList &FieldNames() const { return fields_; }
    // Null for an unknown field or a row out of range.
    QVariant Value(int row, const QString &fieldName) const;
    // The field's position among FieldNames() (case-insensitive), -1 when absent; Value by
    // position spares a long loop the search by name.
    int FieldIndex(const QString &fieldName) const;
    QVariant Value(int row, int field) const;
    // The date and wall-clock time of a stored date-time, without a local date-time made;
    // nothing for any other value.
    std::optional<WallClock> WallClockAt(int row, int field) const;

private:
    QStringList fields_;
    // The values row by row, packed as the dataset packs its own, so that a copy of a long list
    // costs a fraction of the list.
    std::vector<RowCells> rows_;
    QTimeZone zone_; // the dataset's, in which its stored date-times become local ones
};

} // namespace vmk
