/*
 * Tests the parser and writer of language files and the language manager over a fixture of
 * language folders. Formatted lines must parse back to the same key and value, so the writer's
 * escapes must match the parser's. The manager cases check the list of language IDs, lookup by
 * index, and that each index change calls OnChange.
 */
#include "data/language_file.h"
#include "data/language_manager.h"
#include "language_fixtures.h"
#include "support/temp_dir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vmk {
namespace {

using LanguageManagerTest = test::LanguageFolderFixture;

TEST(LanguageFile, ParsesPairsCommentsAndEscapes)
{
    // The text opens with a UTF-8 byte order mark and mixes CRLF and LF. A blank line, a line
    // without "=", a comment and an empty key add nothing. The repeated Warning keeps the later
    // value, so four entries remain.
    const QByteArray text = "\xEF\xBB\xBF# a comment\r\n"
                            "Warning=Varoitus\r\n"
                            "\n"
                            "no separator here\n"
                            "Database File =Tiedostoa \n"
                            "a\\=b=x\\ny\n"
                            "\\#hash=risuaita\n"
                            "Warning=Varoitus!\n"
                            "=empty key\n";
    const TranslationTable t = ParseLanguageText(text);
    EXPECT_EQ(t.value("Warning"), "Varoitus!");
    EXPECT_EQ(t.value("Database File "), "Tiedostoa ");
    EXPECT_EQ(t.value("a=b"), "x\ny");
    EXPECT_EQ(t.value("#hash"), "risuaita");
    EXPECT_FALSE(t.contains("# a comment"));
    EXPECT_FALSE(t.contains(""));
    EXPECT_EQ(t.size(), 4);
}

TEST(LanguageFile, FormattedLinesReadBack)
{
    const QString keys[] = {"plain", "with = sign", "#starts with hash", "back\\slash", "two\nlines"};
    QByteArray text;
    for (const QString &k : keys)
        text += FormatLanguageLine(k, k + " (fi)").toUtf8() + '\n';
    const TranslationTable t = ParseLanguageText(text);
    for (const QString &k : keys)
        EXPECT_EQ(t.value(k), k + " (fi)") << k.toStdString();
}

TEST_F(LanguageManagerTest, ListsLanguageFoldersWithEnglishBuiltIn)
{
    // The index is -1 before any language is chosen, and an index past the three IDs gives -1.
    EXPECT_EQ(man.LanguageIds(), (QList<int>{1033, 1035, 2052}));
    EXPECT_EQ(man.CurrentLanguageIndex(), -1);
    EXPECT_EQ(man.LanguageId(1), 1035);
    EXPECT_EQ(man.LanguageId(3), -1);
}

TEST_F(LanguageManagerTest, EverySwitchTellsTheListener)
{
    QList<int> seen;
    man.OnChange = [&] { seen.append(man.CurrentLanguageIndex()); };
    man.SetCurrentLanguageIndex(1);
    // Index 7 is out of range, and the listener then sees -1; with index 0 chosen, "OK" translates
    // to an empty text.
    man.SetCurrentLanguageIndex(7);
    man.SetCurrentLanguageIndex(0);
    EXPECT_EQ(seen, (QList<int>{1, -1, 0}));
    EXPECT_EQ(man.Translate("OK"), "");
}

} // namespace
} // namespace vmk
