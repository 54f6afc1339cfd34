/*
 * Tests the wide-string helpers, TFileStreamW, TStringListW and the open and save dialog wrappers.
 * File cases work in a temporary folder. The dialog case runs against a fake UI that records each
 * file dialog and hands back queued answers. Entries copies a list through Count and Get so whole
 * contents can be compared.
 */
#include "core/wide/file_stream_w.h"
#include "core/wide/open_dialog_w.h"
#include "core/wide/string_list_w.h"
#include "core/wide/wide_strings.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vmk {
namespace {

QStringList Entries(const TStringsW &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Get(i);
    return out;
}

TEST(WideStrings, PosFromOffsets)
{
    // Positions and offsets count from 1, and 0 means not found. An offset of 0 searches like 1,
    // an empty substring or an offset past every match gives 0, and "a" searched from offset 2 of
    // "aab" is found at 2.
    const struct {
        const char *sub;
        const char *s;
        uint16_t offset;
        int pos;
    } cases[] = {{"", "abc", 1, 0},  {"ab", "aab", 0, 2}, {"ab", "aab", 1, 2}, {"a", "aab", 2, 2},
                 {"a", "aab", 3, 0}, {"b", "aab", 9, 0},  {"x", "aab", 1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(WidePosFrom(QLatin1String(c.sub), QLatin1String(c.s), c.offset), c.pos) << c.sub << " in " << c.s;
}

TEST(WideStrings, CompareTextIgnoresCaseAndExpandNameIsAbsolute)
{
    EXPECT_EQ(WideCompareText("ABC", "abc"), 0);
    EXPECT_LT(WideCompareText("abc", "ABD"), 0);
    // With flags 0 the comparison is case-sensitive, unlike WideCompareText.
    EXPECT_NE(WideCompareStrFlags("ABC", "abc", 0), 0);
    EXPECT_EQ(WideExpandFileName("a/../b.txt"), QDir::currentPath() + "/b.txt");
    EXPECT_FALSE(GetOSErrorText(ENOENT).isEmpty());
    EXPECT_EQ(GetOSErrorText(ENOENT), GetOSErrorText(ENOENT).trimmed());
}

TEST(FileStreamW, CreateEmptiesAnExistingFileAndReportsAMissingFolder)
{
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("a.txt"));
    test::WriteTextFile(path.toStdString(), "old contents");
    {
        // fmCreate empties the existing file, so the size is 0 before the write.
        TFileStreamW stream(path, fmCreate);
        EXPECT_EQ(stream.Size(), 0);
        EXPECT_EQ(stream.Write("new", 3), 3);
    }
    EXPECT_EQ(test::ReadTextFile(path.toStdString()), "new");
    {
        TFileStreamW stream(path, fmOpenRead | fmShareDenyWrite);
        char buffer[8] = {};
        EXPECT_EQ(stream.Read(buffer, 8), 3);
        // Seek with origin 0 counts from the start and returns the new position, which leaves two
        // of the three bytes to read.
        EXPECT_EQ(stream.Seek(1, 0), 1);
        EXPECT_EQ(stream.Read(buffer, 8), 2);
    }
    const QString missing = QString::fromStdString(dir.file("gone/b.txt"));
    try {
        TFileStreamW stream(missing, fmCreate);
        FAIL() << "created in a missing folder";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(), "TFileStreamW: Cannot create file \"" + missing + "\". " + GetOSErrorText(ENOENT));
    }
    EXPECT_THROW(TFileStreamW(missing, fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStreamW(QString::fromStdString(dir.path()), fmOpenRead), EFOpenError);
}

TEST(StringListW, SetTextLineEnds)
{
    // "\r\n", a lone "\r" and a lone "\n" each end a line, and a final break adds no empty entry,
    // so "a\n\rb\rc" gives a, an empty line, b and c.
    const struct {
        const char16_t *text;
        bool skipEmpty;
        QStringList entries;
    } cases[] = {
        {u"a\r\n", false, {"a"}},
        {u"a\r\n\r\n", false, {"a", ""}},
        {u"a\r\n\r\n", true, {"a"}},
        {u"a\n\rb\rc", false, {"a", "", "b", "c"}},
        {u"", false, {}},
    };
    for (const auto &c : cases) {
        TStringListW list;
        list.SetText(c.text, c.skipEmpty);
        EXPECT_EQ(Entries(list), c.entries) << QString::fromUtf16(c.text).toStdString();
    }
    TStringListW list;
    list.SetTextStr(QStringLiteral("x\ny"));
    // Text ends every entry with "\r\n", the last one included.
    EXPECT_EQ(list.Text(), "x\r\ny\r\n");
    EXPECT_EQ(list.GetText(), std::u16string(u"x\r\ny\r\n"));
}

TEST(StringListW, SortedListsFindAndHandleDuplicates)
{
    TStringListW list;
    list.SetSorted(true);
    for (const char *s : {"pear", "Apple", "fig", "apple"})
        list.Add(QLatin1String(s));
    // A sorted list compares without case by default and ignores a duplicate, so "apple" is
    // dropped because "Apple" is already there.
    EXPECT_EQ(Entries(list), (QStringList{"Apple", "fig", "pear"}));
    int index = -1;
    EXPECT_TRUE(list.Find("FIG", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("grape", index));
    // On a miss, Find gives the index where the string would be inserted: "grape" belongs between
    // "fig" and "pear".
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    // A sorted list keeps its own order, so inserting or replacing at a chosen index throws.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
    list.Duplicates = TDuplicates::dupError;
    try {
        list.Add("apple");
        FAIL();
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
    list.Duplicates = TDuplicates::dupAccept;
    list.Add("apple");
    EXPECT_EQ(list.Count(), 4);
    list.CaseSensitive = true;
    EXPECT_EQ(list.IndexOf("FIG"), -1);
}

TEST(StringListW, IndexesObjectsNamesAndNotifications)
{
    TStringListW list;
    int changes = 0, changings = 0;
    list.OnChange = [&](TStringListW &) { ++changes; };
    list.OnChanging = [&](TStringListW &) { ++changings; };
    int tag = 7;
    list.Add("b=2");
    list.AddObject("a=1", &tag);
    list.Add("plain");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(changings, 3);
    list.BeginUpdate();
    list.Move(1, 0);
    list.Exchange(1, 2);
    list.EndUpdate();
    // Between BeginUpdate and EndUpdate the Move and the Exchange give only one pair of
    // notifications. Move(1, 0) makes a=1, b=2, plain, and Exchange(1, 2) then swaps the last two.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(changings, 4);
    EXPECT_EQ(Entries(list), (QStringList{"a=1", "plain", "b=2"}));
    EXPECT_EQ(list.GetObject(0), &tag);
    EXPECT_EQ(list.IndexOfObject(&tag), 0);
    EXPECT_EQ(list.IndexOfName("B"), 2);
    EXPECT_EQ(list.IndexOfValue("1"), 0);
    EXPECT_EQ(list.GetValue("a"), "1");
    // An entry without the separator, such as "plain", has an empty name.
    EXPECT_EQ(Entries(*list.CreateNameList()), (QStringList{"a", "", "b"}));
    list.SetNameValueSeparator(':');
    // Once the separator is ':', "a=1" no longer has the name "a".
    EXPECT_EQ(list.IndexOfName("a"), -1);
    try {
        list.Get(3);
        FAIL();
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
    // Insert accepts an index up to Count, which appends, and throws beyond that.
    EXPECT_THROW(list.Insert(4, "x"), EStringListError);
    list.Insert(3, "end");
    TStringListW copy;
    copy.Assign(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_EQ(copy.NameValueSeparator(), QLatin1Char(':'));
    copy.Sort();
    EXPECT_EQ(Entries(copy), (QStringList{"a=1", "b=2", "end", "plain"}));
    // The comparison puts longer strings first, so "plain", the longest, comes to the front.
    copy.CustomSort([](TStringListW &l, int a, int b) { return int(l.Get(b).size() - l.Get(a).size()); });
    EXPECT_EQ(copy.Get(0), "plain");
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
    // Clear also gives back the list's capacity.
    EXPECT_EQ(copy.GetCapacity(), 0);
}

TEST(StringListW, FilesSkipTheByteOrderMarkAndAreSavedWithoutOne)
{
    test::TempDir dir;
    const QString withBom = QString::fromStdString(dir.file("bom.txt"));
    const QString plain = QString::fromStdString(dir.file("plain.txt"));
    test::WriteTextFile(withBom.toStdString(), "\xEF\xBB\xBFZo\xC3\xAB\r\n\r\nx");
    test::WriteTextFile(plain.toStdString(), "\xEF\xBBno");
    TStringListW list;
    list.LoadFromFile(withBom);
    // The byte order mark is skipped, and the blank middle line stays as an empty entry.
    EXPECT_EQ(Entries(list), (QStringList{QString::fromUtf8("Zoë"), "", "x"}));
    {
        TFileStreamW out(plain, fmCreate);
        list.SaveToStream(out);
    }
    // Saving writes no byte order mark and ends every line with "\r\n", the last one too.
    EXPECT_EQ(test::ReadTextFile(plain.toStdString()), "Zo\xC3\xAB\r\n\r\nx\r\n");
    test::WriteTextFile(plain.toStdString(), "ab");
    list.LoadFromFile(plain);
    EXPECT_EQ(Entries(list), QStringList{"ab"});
}

TEST(OpenDialogW, ExecuteHandsOverItsPropertiesAndTakesTheChoice)
{
    test::ScopedFakeUi ui;
    TSaveDialogW dialog;
    dialog.Filter = QStringLiteral("Excel File");
    dialog.Title = QStringLiteral("Export");
    dialog.FileName = QStringLiteral("VORLEN_1.xls");
    dialog.DefaultExt = QStringLiteral("xls");
    // No answer is queued, so Execute returns false, FileName keeps its value and Files stays
    // empty.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "VORLEN_1.xls");
    EXPECT_EQ(dialog.Files().Count(), 0);
    ASSERT_EQ(ui->fileDialogs.size(), 1);
    EXPECT_TRUE(ui->fileDialogs[0].save);
    EXPECT_EQ(ui->fileDialogs[0].filter, "Excel File");
    EXPECT_EQ(ui->fileDialogs[0].fileName, "VORLEN_1.xls");

    ui->fileAnswers.push_back({{"/tmp/a.csv"}, 1});
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, "/tmp/a.csv");
    EXPECT_EQ(Entries(dialog.Files()), QStringList{"/tmp/a.csv"});
    // The chosen file's extension differs from DefaultExt, so Execute sets ofExtensionDifferent in
    // Options.
    EXPECT_TRUE(dialog.Options & ofExtensionDifferent);
    EXPECT_EQ(dialog.FilterIndex, 1);

    TOpenDialogW open;
    open.Options = ofAllowMultiSelect;
    ui->fileAnswers.push_back({{"/tmp/x.xls", "/tmp/y.xls"}, 0});
    EXPECT_TRUE(open.Execute());
    EXPECT_FALSE(ui->fileDialogs.last().save);
    EXPECT_TRUE(ui->fileDialogs.last().multiSelect);
    EXPECT_EQ(Entries(open.Files()), (QStringList{"/tmp/x.xls", "/tmp/y.xls"}));
    // When several files are chosen, FileName is set to the first of them.
    EXPECT_EQ(open.FileName, "/tmp/x.xls");
}

} // namespace
} // namespace vmk
