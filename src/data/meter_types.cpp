/*
 * Reads every Device_Type row, ordered by name, into pairs of display name and driver file name,
 * each value converted to text by VariantToStr.
 */
#include "data/meter_types.h"

#include "core/variant_conv.h"
#include "data/dataset.h"

namespace vmk {

std::vector<MeterType> ReadMeterTypes(SqliteDb &db)
{
    std::vector<MeterType> types;
    Dataset rows(&db);
    rows.SetSQL(QStringLiteral("Select * from Device_Type order by fName"));
    rows.Open();
    // One MeterType is added per row until the dataset reaches its end.
    for (; !rows.Eof(); rows.Next())
        types.push_back({VariantToStr(rows.FieldByName(QStringLiteral("fName")).Value()),
                         VariantToStr(rows.FieldByName(QStringLiteral("fDllName")).Value())});
    rows.Close();
    return types;
}

} // namespace vmk
