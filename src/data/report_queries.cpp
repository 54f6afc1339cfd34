#include "data/report_queries.h"

#include "core/debug_log.h"
#include "core/translation.h"
#include "core/variant_conv.h"
#include "data/schema.h"
#include "data/sqlite_db.h"

namespace vmk {

namespace {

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
    const QString scale = QString::asprintf("%.9f", double(unitScale));
    // The transaction's own rollback keeps the reason: on a full disk the database has often
    // rolled back already, and a second rollback would only say that none is active.
    SqlTransaction transaction(db);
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
        query.SetUpdateTable(QLatin1String(tbl::Result_Value_Type), QLatin1String(col::fValueType));
        query.Open();
        for (; !query.Eof(); query.Next()) {
            query.Edit();
            query.FieldByName(QLatin1String(col::fValueTypeText))
                .SetValue(GetLangStr(query.FieldByName(QLatin1String(col::fValueTypeBase)).AsString()));
            query.Post();
        }
    } catch (const DatabaseError &e) {
        WriteDebugLog(e.Message());
        return false;
    }
    return true;
}

DatasetSnapshot::DatasetSnapshot(const Dataset &dataset)
{
    if (!dataset.Active())
        return;
    fields_ = dataset.FieldNames();
    rows_.resize(size_t(dataset.RecordCount()));
    for (int r = 0; r < dataset.RecordCount(); ++r) {
        auto &row = rows_[size_t(r)];
        row.reserve(size_t(fields_.size()));
        for (int f = 0; f < int(fields_.size()); ++f)
            row.push_back(dataset.ValueAt(r, f));
    }
}

QVariant DatasetSnapshot::Value(int row, const QString &fieldName) const
{
    qsizetype field = -1;
    for (qsizetype i = 0; i < fields_.size() && field < 0; ++i)
        if (fields_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            field = i;
    if (row < 0 || row >= RowCount() || field < 0)
        return QVariant();
    return rows_[size_t(row)][size_t(field)];
}

} // namespace vmk
