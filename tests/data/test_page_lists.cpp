/*
 * Checks two lists read from the database. Meter models come sorted by name, ignoring case, each
 * with its library name. Values of one Base_Info list come in ID order.
 */
#include "data_module_fixture.h"

#include "data/base_info_values.h"
#include "data/meter_types.h"
#include "data/schema.h"

#include <algorithm>

namespace vmk::test {
namespace {

class PageLists : public DataModuleFixture {
protected:
    // Every case needs the connected database with its starting rows.
    void SetUp() override { Connect(); }
};

TEST_F(PageLists, MeterModelsComeByNameWithTheirLibraries)
{
    // The two names sort first and last, and a NULL library must read back as an empty text.
    dm->adoConn.Exec("INSERT INTO Device_Type (fName, fDllName) VALUES ('Aaa Test', 'aaa.so'), ('Zzz Test', NULL)");
    const std::vector<MeterType> types = ReadMeterTypes(dm->adoConn);
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front().name, "Aaa Test");
    EXPECT_EQ(types.front().dllName, "aaa.so");
    EXPECT_EQ(types.back().name, "Zzz Test");
    EXPECT_EQ(types.back().dllName, "");
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_LE(types[i - 1].name.compare(types[i].name, Qt::CaseInsensitive), 0) << types[i].name.toStdString();
    // This model is not inserted by the test, so it must already be in the database, with its
    // library.
    const auto zarnik =
        std::find_if(types.begin(), types.end(), [](const MeterType &t) { return t.name == "Vorlen Zarnik"; });
    ASSERT_NE(zarnik, types.end());
    EXPECT_EQ(zarnik->dllName, "ZovIdare_VorlenZarnik.so");
}

TEST_F(PageLists, BaseInfoValuesKeepTheirIdOrderAndStoredText)
{
    // A later ID sorts last whatever its text.
    dm->adoConn.Exec("INSERT INTO Base_Info (fID, fName, fValue) VALUES (100, ?, 'a-unit')",
                     QVariantList{QLatin1String(baseinfo::Unit)});
    // ID 100 comes after the starting mg/dL and mmol/L rows, although "a-unit" would sort first by
    // text.
    EXPECT_EQ(BaseInfoValues(dm->adoConn, QLatin1String(baseinfo::Unit)), (QStringList{"mg/dL", "mmol/L", "a-unit"}));
    // An unknown list name gives an empty list.
    EXPECT_TRUE(BaseInfoValues(dm->adoConn, QStringLiteral("No such list")).isEmpty());
}

} // namespace
} // namespace vmk::test
