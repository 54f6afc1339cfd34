#pragma once

// A field of a dataset: a column of its result (data field), a value the OnCalcFields handler
// fills (calculated field), or a value taken from another dataset by key (lookup field). A
// field reads and writes the dataset's active record: the current row while browsing, the edit
// buffer while editing or inserting, the row being calculated inside OnCalcFields.

#include "data/dataset_cell.h"
#include "data/wall_clock.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <string_view>

namespace vmk {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };

// Typed from the declared column type: INT -> Integer; REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL,
// MONEY -> Float; BOOL, YESNO, BIT -> Boolean; DATETIME, TIMESTAMP -> DateTime; DATE -> Date;
// TIME -> Time; CHAR, TEXT, CLOB, MEMO -> String; BLOB -> Blob. A column without a declared type
// (an expression) is Unknown and keeps each value's storage class.
enum class FieldType { Unknown, Integer, Float, Boolean, String, DateTime, Date, Time, Blob };

FieldType FieldTypeFromDeclared(const QString &declaredType);
// The size in a declared type such as "TEXT(30)" or "VARCHAR(15)"; 0 when none is given.
int FieldSizeFromDeclared(const QString &declaredType);

// Order of two date-times as the local clock shows them: by date, then wall-clock time, whatever
// offset each carries. Stored readings keep their stored order this way, also across a clock
// change.
int CompareWallClock(const QDateTime &a, const QDateTime &b);

// Value of a stored item for a field type: integers as qlonglong, floats as double, booleans
// as bool, date-time, date and time texts as QDateTime (a time on 1899-12-30, a date at
// midnight), text as QString. A NULL gives a null QVariant; a stored text that does not convert
// is kept as it is.
// zone: the system's zone, when looked up once for many values.
QVariant FieldValueFromStorage(FieldType type, const QVariant &stored);
QVariant FieldValueFromStorage(FieldType type, const QVariant &stored, const QTimeZone &zone);
// The same for a stored text given by its UTF-8 bytes.
QVariant FieldValueFromText(FieldType type, std::string_view utf8);
QVariant FieldValueFromText(FieldType type, std::string_view utf8, const QTimeZone &zone);
// The same as a dataset cell; a stored date-time text is kept as its date and wall-clock time
// (a WallClock cell), made the local date-time in zone only when its value is asked for.
DatasetCell FieldCellFromText(FieldType type, std::string_view utf8, const QTimeZone &zone);
// Value to store for a field type: date-time values as their text forms, booleans as 0/1.
QVariant FieldValueToStorage(FieldType type, const QVariant &value);
// Converts a value given by a caller to the field's type; throws DatabaseError when it does
// not convert ("'abc' is not a valid integer value"). An empty text gives NULL for non-text
// types.
QVariant ConvertToFieldType(FieldType type, const QString &fieldName, const QVariant &value);
// Text of a value of a field type, as Field::AsString gives it.
QString FieldValueText(FieldType type, const QVariant &value);

class Field {
public:
    const QString &FieldName() const { return name_; }
    FieldKind Kind() const { return kind_; }
    FieldType DataType() const { return type_; }
    // Position in the dataset's field list.
    int Index() const { return index_; }
    Dataset &DataSet() const { return *dataset_; }
    bool IsCalculated() const { return kind_ != FieldKind::Data; }
    // Most characters a text field holds (from the declared type); 0 for no limit. Longer texts
    // are cut to this size when set, as the class library's string fields do.
    int Size() const { return size_; }
    // A text column that the database compares without regard to case (COLLATE NOCASE): Locate
    // and lookups match it that way too, whatever their options say.
    bool IgnoresCase() const { return noCase_; }

    // Value in the active record; null when the dataset is empty. Throws when it is closed.
    QVariant Value() const;
    bool IsNull() const;
    // Null gives "", a date-time "yyyy-MM-dd hh:mm:ss" (a date field "yyyy-MM-dd", a time field
    // "hh:mm:ss"), a boolean "True"/"False", a float the shortest round-trip form with ".".
    QString AsString() const;
    // Null gives 0 / 0.0 / false / an invalid date-time; a text that does not convert throws.
    int AsInteger() const;
    qlonglong AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    // The stored date and wall-clock time, without the local date-time they stand for: a time
    // the clock skipped keeps its stored text. Nothing for null or a value that is no date-time.
    std::optional<WallClock> AsWallClock() const;

    // Writes the active record. Allowed for data and calculated fields while editing or inserting,
    // and for calculated fields inside OnCalcFields; otherwise throws "Dataset not in edit or
    // insert mode". A lookup field never takes a value. The value is converted to the field's type
    // (throws when it does not convert).
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }

    // Lookup definition (lookup fields only): the value of LookupResultField in the first row of
    // LookupDataSet whose LookupKeyFields equal this dataset's KeyFields (names separated by ';').
    const QString &KeyFields() const { return keyFields_; }
    Dataset *LookupDataSet() const;
    const QString &LookupKeyFields() const { return lookupKeyFields_; }
    const QString &LookupResultField() const { return lookupResultField_; }

private:
    friend class Dataset;
    Field(Dataset *dataset, QString name, FieldKind kind, FieldType type);

    Dataset *dataset_;
    QString name_;
    FieldKind kind_;
    FieldType type_;
    int size_ = 0;
    bool noCase_ = false;
    int index_ = -1;      // position among the present fields
    int slot_ = -1;       // position of the value in a row
    bool present_ = true; // false for a data field the current result does not have
    QString originTable_; // table and column the value comes from; empty for an expression
    QString originColumn_;
    QString keyFields_;
    QPointer<Dataset> lookupDataSet_;
    QString lookupKeyFields_;
    QString lookupResultField_;
};

} // namespace vmk
