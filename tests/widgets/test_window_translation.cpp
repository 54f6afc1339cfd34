/*
 * Checks that TranslateWindowsOnChange, hooked to the language manager in SetUp, relabels existing
 * widgets each time the current language changes. Titles, labels, buttons, tab texts, menus and
 * actions are all covered. Translation starts from the English text, and a language without a
 * file, or index -1, shows the English again. Text that the program sets later becomes the new
 * English source, and a widget with the vmkNoTranslate property keeps its text.
 */
#include "data/language_fixtures.h"
#include "widgets/window_translation.h"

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

class WindowTranslationTest : public test::LanguageFolderFixture {
protected:
    void SetUp() override
    {
        LanguageFolderFixture::SetUp();
        // Hooked before each test builds its widgets; the widgets created afterwards still follow
        // every language change.
        TranslateWindowsOnChange(man);
    }
};

TEST_F(WindowTranslationTest, TranslatesByEnglishTextAndSwitchesBack)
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
    // A text with no entry translates to an empty string.
    EXPECT_EQ(man.Translate("Unknown"), "");

    // A language without a file shows the English texts again.
    man.SetCurrentLanguageIndex(2);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(menu->title(), "File");
    EXPECT_EQ(tabs->tabText(0), "Page");
    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(ok->text(), "Selvä");
    man.SetCurrentLanguageIndex(-1);
    // Index -1 also brings back the English texts.
    EXPECT_EQ(ok->text(), "OK");
}

TEST_F(WindowTranslationTest, TextSetByTheProgramBecomesTheNewSource)
{
    auto w = std::make_unique<QWidget>();
    auto *label = new QLabel("OK", w.get());
    auto *value = new QLabel("Cancel", w.get());
    value->setProperty("vmkNoTranslate", true);
    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(label->text(), "Selvä");
    EXPECT_EQ(value->text(), "Cancel");

    // "123" has no entry, so after the switch it stays as the program set it.
    label->setText("123");
    man.SetCurrentLanguageIndex(0);
    EXPECT_EQ(label->text(), "123");
    // Set while language 0 is current, "Cancel" becomes the label's source, so switching to
    // language 1 gives "Peruuta".
    label->setText("Cancel");
    man.SetCurrentLanguageIndex(1);
    EXPECT_EQ(label->text(), "Peruuta");
}

} // namespace
} // namespace vmk
