/*
 * Database helpers for settings and reports. They load a lookup table's first two columns as
 * translated texts, store the unit settings together, and rewrite the translated value type texts.
 * DatasetSnapshot copies chosen fields over a clamped range of a dataset's rows into memory, along
 * with its read zone. Each lookup field's text is looked up once per distinct key, and later Value
 * calls read only the copy.
 */
#include "data/report_queries.h"

#include "core/debug_log.h"
#include "core/translation.h"
#include "core/variant_conv.h"
#include "data/schema.h"
#include "data/sqlite_db.h"

#include <QHash>
#include <QPair>
#include <algorithm>

namespace vmk {

namespace {

// Result_Value_Status is returned for ValueStatus and for any value the switch does not name.
const char *TableName(LookupTable table)
{
    switch (table) {
    case LookupTable::SlotType:
        return tbl::Result_Slot_Type;
    case LookupTable::ValueType:
        return tbl::Result_Value_Type;
    case LookupTable::ValueStatus:
        break;
    }
    return tbl::Result_Value_Status;
}

} // namespace

// Both lists are cleared first and filled row by row from the same query, so they stay the same
// length and keys[i] pairs with picks[i]. A table with fewer than two columns leaves them empty.
void FillFromTable(SqliteDb &db, LookupTable table, QStringList &keys, QStringList &picks)
{
    keys.clear();
    picks.clear();
    Dataset query(&db);
    query.SetSQL(QStringLiteral("Select * from ") + QLatin1String(TableName(table)));
    query.Open();
    if (query.FieldCount() < 2)
        return;
    for (; !query.Eof(); query.Next()) {
        keys << GetLangStr(VariantToStr(query.Fields(0).Value()).trimmed());
        picks << GetLangStr(VariantToStr(query.Fields(1).Value()).trimmed());
    }
}

void StoreUnitSettings(SqliteDb &db, const QString &unitText, int languageId, float unitScale)
{
    // Nine decimals are always written: 1.5 is stored as "1.500000000".
    const QString scale = QString::asprintf("%.9f", double(unitScale));
    // The transaction's own rollback keeps the reason: on a full disk the database has often
    // rolled back already, and a second rollback would only say that none is active.
    SqlTransaction transaction(db);
    // Each update has no where clause, so it sets every row of System_Info. Commit is reached only
    // after all three succeed.
    db.Exec(QStringLiteral("Update System_Info Set fUnit=?"), QVariantList{unitText});
    db.Exec(QStringLiteral("Update System_Info Set fDefaultlanguageID=?"), QVariantList{languageId});
    db.Exec(QStringLiteral("UPdate System_Info Set fUnitScale=?"), QVariantList{scale});
    transaction.Commit();
}

bool TranslateValueTypes(SqliteDb &db)
{
    Dataset query(&db);
    try {
        query.SetSQL(QStringLiteral("Select fValueType, fValueTypeText, fValueTypeBase from Result_Value_Type "));
        // Edits are written back to Result_Value_Type, with rows identified by fValueType.
        query.SetUpdateTable(QLatin1String(tbl::Result_Value_Type), QLatin1String(col::fValueType));
        query.Open();
        // Each row's shown text is replaced by the translation of its base text, so running this
        // again after a language change starts from the base each time.
        for (; !query.Eof(); query.Next()) {
            query.Edit();
            query.FieldByName(QLatin1String(col::fValueTypeText))
                .SetValue(GetLangStr(query.FieldByName(QLatin1String(col::fValueTypeBase)).AsString()));
            query.Post();
        }
    } catch (const DatabaseError &e) {
        // Only database errors are caught. They are logged and reported as false, while any other
        // exception passes to the caller.
        WriteDebugLog(e.Message());
        return false;
    }
    return true;
}

// Takes all of the dataset's fields and all of its rows.
DatasetSnapshot::DatasetSnapshot(const Dataset &dataset) : DatasetSnapshot(dataset, dataset.FieldNames()) {}

DatasetSnapshot::DatasetSnapshot(const Dataset &dataset, const QStringList &fieldNames)
    : DatasetSnapshot(dataset, fieldNames, 0, dataset.RecordCount())
{
}

DatasetSnapshot::DatasetSnapshot(const Dataset &dataset, const QStringList &fieldNames, int first, int count)
{
    // An inactive dataset leaves the snapshot with no fields and no rows.
    if (!dataset.Active())
        return;
    zone_ = dataset.ReadZone();
    // The fields copied, by index in the dataset. A lookup field shows the same text for the same
    // key: each key of a field is looked up once. Integer keys are told apart by their number, any
    // other key by its type and text (a text never matches a number).
    struct Copied {
        int field = -1;
        int lookupKey = -1;
        QHash<qlonglong, DatasetCell> byNumber;
        QHash<QPair<int, QString>, DatasetCell> byText;
    };
    std::vector<Copied> copied;
    for (const QString &name : fieldNames) {
        // Names the dataset lacks are skipped, so a snapshot field's index is its place in fields_
        // and not in the dataset.
        const Field *field = dataset.FindField(name);
        if (!field)
            continue;
        fields_ << field->FieldName();
        Copied c;
        c.field = field->Index();
        // Caching applies only to a lookup with a single key field. A key list joined by ";" is
        // copied row by row.
        if (field->Kind() == FieldKind::Lookup && !field->KeyFields().contains(QLatin1Char(';')))
            if (const Field *key = dataset.FindField(field->KeyFields()))
                c.lookupKey = key->Index();
        copied.push_back(std::move(c));
    }
    // With 10 records, first 8 and count 5 give rows 8 and 9. A negative count gives none, and
    // first -3 with count 5 gives rows 0 and 1.
    const int begin = std::clamp(first, 0, dataset.RecordCount());
    const int end = std::clamp(first + std::max(count, 0), begin, dataset.RecordCount());
    rows_.reserve(size_t(end - begin));
    RowCells::Builder cells;
    for (int r = begin; r < end; ++r) {
        for (Copied &c : copied) {
            if (c.lookupKey < 0) {
                dataset.CopyValueAt(r, c.field, cells);
                continue;
            }
            const QVariant key = dataset.ValueAt(r, c.lookupKey);
            // Integer keys are cached by their number, so each distinct key's lookup text is
            // fetched once for the whole snapshot.
            if (key.typeId() == QMetaType::LongLong) {
                auto it = c.byNumber.find(key.toLongLong());
                if (it == c.byNumber.end())
                    it = c.byNumber.insert(key.toLongLong(), DatasetCell(dataset.ValueAt(r, c.field)));
                cells.Append(*it);
                continue;
            }
            // A null key gets type -1, so it never shares a cell with a real value whose text is
            // empty.
            const QPair<int, QString> textKey(key.isNull() ? -1 : key.typeId(), key.toString());
            auto it = c.byText.find(textKey);
            if (it == c.byText.end())
                it = c.byText.insert(textKey, DatasetCell(dataset.ValueAt(r, c.field)));
            cells.Append(*it);
        }
        rows_.push_back(cells.Finish(copied.size()));
    }
}

// Searches case-insensitively and takes the first match, giving -1 when none matches.
int DatasetSnapshot::FieldIndex(const QString &fieldName) const
{
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Rows outside the snapshot and negative fields give an invalid QVariant. Cells are read using the
// dataset's read zone.
QVariant DatasetSnapshot::Value(int row, int field) const
{
    if (row < 0 || row >= RowCount() || field < 0)
        return QVariant();
    return rows_[size_t(row)].Value(size_t(field), zone_);
}

// Rows outside the snapshot and negative fields give nullopt.
std::optional<WallClock> DatasetSnapshot::WallClockAt(int row, int field) const
{
    if (row < 0 || row >= RowCount() || field < 0)
        return std::nullopt;
    return rows_[size_t(row)].WallClockAt(size_t(field));
}

// An unknown name becomes field -1, which gives an invalid QVariant.
QVariant DatasetSnapshot::Value(int row, const QString &fieldName) const
{
    return Value(row, FieldIndex(fieldName));
}

} // namespace vmk
