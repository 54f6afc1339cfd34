/*
 * Tests the data module's language handling with LanguagesFixture, whose language manager lists
 * ids 1033, 1035, 2052 and 3000. ApplyLanguage reads GlobalOption.LanguageID and changes both the
 * texts GetLangStr returns and the day, month and format settings in FormatSettings. BaseInfoItems
 * returns the id and text pairs of a named Base_Info list in the current language.
 */
#include "language_fixtures.h"

#include "core/translation.h"
#include "data/schema.h"

namespace vmk {
namespace {

using LanguagesTest = test::LanguagesFixture;

TEST_F(LanguagesTest, LanguageListAndIndexes)
{
    EXPECT_EQ(dm->LanMan.LanguageIds(), (QList<int>{1033, 1035, 2052, 3000}));
    EXPECT_EQ(dm->LanguageIndexOf(1033), 0);
    EXPECT_EQ(dm->LanguageIndexOf(2052), 2);
    // An id that is not in the list (1036) or -1 falls back to index 0, the first language.
    EXPECT_EQ(dm->LanguageIndexOf(1036), 0);
    EXPECT_EQ(dm->LanguageIndexOf(-1), 0);
}

TEST_F(LanguagesTest, ApplyLanguageTranslatesDatesAndTexts)
{
    GlobalOption.LanguageID = 1035;
    dm->ApplyLanguage();
    EXPECT_EQ(GetLangStr("All"), "Kaikki");
    // A text the language does not have comes back unchanged.
    EXPECT_EQ(GetLangStr("Not in the file"), "Not in the file");
    EXPECT_EQ(FormatSettings.LongDayNames[0], "sunnuntai");
    EXPECT_EQ(FormatSettings.ShortDayNames[0], "SU");
    // ShortDayNames[0] is translated while [1] stays "MON", so a language may replace only some
    // entries.
    EXPECT_EQ(FormatSettings.ShortDayNames[1], "MON");
    EXPECT_EQ(FormatSettings.LongMonthNames[0], "tammikuu");
    EXPECT_EQ(FormatSettings.ShortDateFormat, "YY-MM-DD");
    EXPECT_EQ(FormatSettings.LongTimeFormat, "hh:mm:ss");
    // The log gives the index in the language list (1035 is index 1), not the id.
    EXPECT_TRUE(DebugLog().contains("Current Language Index : 1"));

    // Switching back restores the English names, so one language's values do not stay after
    // another is applied.
    GlobalOption.LanguageID = 1033;
    dm->ApplyLanguage();
    EXPECT_EQ(FormatSettings.LongDayNames[0], "Sunday");
    EXPECT_TRUE(DebugLog().contains("Current Language Index : 0"));
}

TEST_F(LanguagesTest, BaseInfoItemsInTableOrderOrSortedAndTranslated)
{
    const QList<NamedId> dates = dm->BaseInfoItems(baseinfo::ChooseDate, false);
    ASSERT_EQ(dates.size(), 8);
    EXPECT_EQ(dates[0].text, "All");
    EXPECT_EQ(dates[4].text, "Last 30 days");

    // Sorting by text puts Female (id 2) first; unsorted lists keep table order, where Male (id 1)
    // comes first.
    const QList<NamedId> sorted = dm->BaseInfoItems(baseinfo::Gender, true);
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted[0].text, "Female");
    EXPECT_EQ(sorted[0].id, 2);

    GlobalOption.LanguageID = 1035;
    dm->ApplyLanguage();
    const QList<NamedId> translated = dm->BaseInfoItems(baseinfo::Gender, false);
    ASSERT_EQ(translated.size(), 2);
    EXPECT_EQ(translated[0].text, "Mies");
    EXPECT_EQ(translated[0].id, 1);

    // An unknown list name gives an empty result.
    EXPECT_TRUE(dm->BaseInfoItems("No such list", false).isEmpty());
}

} // namespace
} // namespace vmk
