/*
 * Checks the data-module helpers that fill combo boxes, namely the language list and the base-info
 * lists by name, plus DeleteComboItem. The fixture supplies the language data, and SetUp hooks
 * window translation to the language manager so that ApplyLanguage retranslates widgets that are
 * already open.
 */
#include "core/translation.h"
#include "data/language_fixtures.h"
#include "data/schema.h"
#include "widgets/data_module_combos.h"
#include "widgets/window_translation.h"

#include <QComboBox>
#include <QLabel>

namespace vmk {
namespace {

class DataModuleCombosTest : public test::LanguagesFixture {
protected:
    void SetUp() override
    {
        LanguagesFixture::SetUp();
        // The ApplyLanguageTranslatesOpenWindows test needs this hook, because its label is
        // created before the language is switched.
        TranslateWindowsOnChange(dm->LanMan);
    }
    // Collects item texts in index order so a whole list can be compared in one expectation.
    static QStringList Items(const QComboBox &c)
    {
        QStringList items;
        for (int i = 0; i < c.count(); ++i)
            items << c.itemText(i);
        return items;
    }
};

TEST_F(DataModuleCombosTest, LanguageComboKeepsTheIdWhenALanguageHasNoName)
{
    // 3000 has a folder but no name, so it is left out; the selection still finds 2052's item.
    dm->ExecSQL("DELETE FROM LanguageConst WHERE LanguageID = 1035");
    // With 1035 removed, only English and 2052 have names, so 2052 ends up at index 1 and is
    // selected by its item data, not by its position.
    GlobalOption.LanguageID = 2052;
    QComboBox combo;
    FillLanguageCombo(*dm, &combo);
    EXPECT_EQ(Items(combo), (QStringList{"English", QString::fromUtf8("中文(简体)")}));
    EXPECT_EQ(combo.itemData(1).toInt(), 2052);
    EXPECT_EQ(combo.currentIndex(), 1);

    // Language 3000 has no item in the list, so the selection falls back to index 0.
    GlobalOption.LanguageID = 3000;
    FillLanguageCombo(*dm, &combo);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(DataModuleCombosTest, ApplyLanguageTranslatesOpenWindows)
{
    QLabel label("OK");
    GlobalOption.LanguageID = 1035;
    dm->ApplyLanguage();
    EXPECT_EQ(label.text(), QString::fromUtf8("Selvä"));

    GlobalOption.LanguageID = 1033;
    dm->ApplyLanguage();
    EXPECT_EQ(label.text(), "OK");
}

TEST_F(DataModuleCombosTest, BaseInfoListsInTableOrderOrSortedAndTranslated)
{
    QComboBox combo;
    FillBaseInfoCombo(*dm, &combo, baseinfo::ChooseDate, false);
    ASSERT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.itemText(0), "All");
    EXPECT_EQ(combo.itemText(4), "Last 30 days");
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.setCurrentIndex(4);

    // A refill keeps the current index when it is still below the new count; here 4 is below 8.
    FillBaseInfoCombo(*dm, &combo, baseinfo::ChooseDate, false);
    EXPECT_EQ(combo.currentIndex(), 4); // kept while in range

    // Passing true sorts the list by text, so Female (id 2) comes before Male. The old index 4 is
    // past the two items, so the selection resets to 0.
    FillBaseInfoCombo(*dm, &combo, baseinfo::Gender, true);
    EXPECT_EQ(Items(combo), (QStringList{"Female", "Male"}));
    EXPECT_EQ(combo.itemData(0).toInt(), 2);
    EXPECT_EQ(combo.currentIndex(), 0); // 4 is out of range now

    GlobalOption.LanguageID = 1035;
    dm->ApplyLanguage();
    // In table order the entry with id 1 comes first. Under language 1035 it shows "Mies", while
    // the other entry keeps "Female".
    FillBaseInfoCombo(*dm, &combo, baseinfo::Gender, false);
    EXPECT_EQ(Items(combo), (QStringList{"Mies", "Female"}));
    EXPECT_EQ(combo.itemData(0).toInt(), 1);

    // A list name that matches no table rows leaves the combo empty.
    FillBaseInfoCombo(*dm, &combo, "No such list", false);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(DataModuleCombosTest, DeleteComboItemSelectsThePreviousOne)
{
    // Each case gives the item count and selection before deletion, then the expected count and
    // selection after. Deleting index 2 of 3 selects index 1, deleting the only item leaves -1,
    // and with no selection nothing is removed.
    struct Case {
        int count, selected;
        int expectedCount, expectedSelected;
    } cases[] = {
        {3, 2, 2, 1}, {3, 0, 2, 0}, {1, 0, 0, -1}, {0, -1, 0, -1}, {3, -1, 3, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, selected " << c.selected);
        QComboBox combo;
        for (int i = 0; i < c.count; ++i)
            combo.addItem(QString::number(i));
        combo.setCurrentIndex(c.selected);
        DeleteComboItem(&combo);
        EXPECT_EQ(combo.count(), c.expectedCount);
        EXPECT_EQ(combo.currentIndex(), c.expectedSelected);
    }
}

} // namespace
} // namespace vmk
