#include "data/language_file.h"
#include "data/language_manager.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vmk {
namespace {

TEST(LanguageFile, ParsesPairsCommentsAndEscapes)
{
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

class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir root(QString::fromStdString(dir.path()));
        root.mkdir("1035");
        root.mkdir("2052");
        root.mkdir("notalanguage");
        root.mkdir("0042");
        test::WriteTextFile(dir.file("1035/Vmk.lng"), "OK=Selvä\nCancel=Peruuta\nFile=Tiedosto\n"
                                                      "Page=Sivu\nWindow=Ikkuna\n");
        man.SetLanguagePath(QString::fromStdString(dir.path()) + "/");
    }
    test::TempDir dir;
    TLanguageManager man;
};

TEST_F(LanguageManagerTest, ListsLanguageFoldersWithEnglishBuiltIn)
{
    EXPECT_EQ(man.LanguageIds(), (QList<int>{1033, 1035, 2052}));
    EXPECT_EQ(man.CurrentLanguageIndex(), -1);
    EXPECT_EQ(man.LanguageId(1), 1035);
    EXPECT_EQ(man.LanguageId(3), -1);
}

TEST_F(LanguageManagerTest, TranslatesByEnglishTextAndSwitchesBack)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle("Window");
    auto *ok = new QPushButton("OK", w.get());
    auto *label = new QLabel("Cancel", w.get());
    auto *tabs = new QTabWidget(w.get());
    tabs->addTab(new QWidget, "Page");
    auto *menu = new QMenu("File", w.get());
    auto *action = menu->addAction("OK");

    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(w->windowTitle(), "Ikkuna");
    EXPECT_EQ(ok->text(), "Selvä");
    EXPECT_EQ(label->text(), "Peruuta");
    EXPECT_EQ(tabs->tabText(0), "Sivu");
    EXPECT_EQ(menu->title(), "Tiedosto");
    EXPECT_EQ(action->text(), "Selvä");
    EXPECT_EQ(man.Translate("OK"), "Selvä");
    EXPECT_EQ(man.Translate("Unknown"), "");

    // A language without a file shows the English texts again.
    man.SetCurrentLanguageIndex(2);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(menu->title(), "File");
    EXPECT_EQ(tabs->tabText(0), "Page");
    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(ok->text(), "Selvä");
    man.SetCurrentLanguageIndex(-1);
    EXPECT_EQ(ok->text(), "OK");
}

TEST_F(LanguageManagerTest, TextSetByTheProgramBecomesTheNewSource)
{
    auto w = std::make_unique<QWidget>();
    auto *label = new QLabel("OK", w.get());
    auto *value = new QLabel("Cancel", w.get());
    value->setProperty("vmkNoTranslate", true);
    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(label->text(), "Selvä");
    EXPECT_EQ(value->text(), "Cancel");

    label->setText("123");
    man.SetCurrentLanguageIndex(0);
    EXPECT_EQ(label->text(), "123");
    label->setText("Cancel");
    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(label->text(), "Peruuta");
}

} // namespace
} // namespace vmk
