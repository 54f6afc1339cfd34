/*
 * Reads the fValue texts of one Base_Info list through a Dataset with a bound :Name parameter, one
 * value for each row.
 */
#include "data/base_info_values.h"

#include "data/dataset.h"
#include "data/schema.h"

namespace vmk {

QStringList BaseInfoValues(SqliteDb &db, const QString &listName)
{
    QStringList values;
    Dataset list(&db);
    list.SetSQL(QStringLiteral("Select fValue from Base_Info Where fName = :Name Order By fID"));
    list.ParamByName(QStringLiteral("Name")).SetValue(listName);
    list.Open();
    for (; !list.Eof(); list.Next())
        values << list.FieldByName(col::fValue).AsString();
    return values;
}

} // namespace vmk
