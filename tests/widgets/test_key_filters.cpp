/*
 * Checks the key filters in two ways: by calling a filter function directly on one character, and
 * by installing a filter on a line edit and sending it key press and release events.
 * FilterFloatKey and FilterIntegerKey rewrite the character in place, and a null character means
 * the key is dropped. EnterToNextControl turns Enter into a focus move. Tests that change
 * FormatSettings.DecimalSeparator or UserDecimalSeparator hold a FormatSettingsGuard while they do
 * so.
 */
#include "widgets/key_filters.h"

#include "core/format_settings_guard.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace vmk {
namespace {

// One row of a filter table: the character fed to the filter and the character it must hold
// afterwards.
struct KeyCase {
    char16_t in;
    char16_t out; // 0: swallowed
};

// Runs the filter on a fresh copy of each input. The failure message prints the input as a number,
// so control characters such as 8 or 13 stay readable.
void ExpectFiltered(void (*filter)(QChar &), const std::vector<KeyCase> &cases)
{
    for (const KeyCase &c : cases) {
        QChar key(c.in);
        filter(key);
        EXPECT_EQ(key, QChar(c.out)) << "key " << static_cast<int>(c.in);
    }
}

// Types one character as a key press followed by its release.
void Type(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// With a comma as the decimal separator, a typed point becomes a comma. Digits and backspace (8)
// pass, while letters, minus, blank, 'e' and Enter (13) all become 0.
TEST(KeyFilters, FloatKeyTurnsAPointIntoTheCommaWhenCommaIsDecimal)
{
    test::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    UserDecimalSeparator = ',';
    ExpectFiltered(FilterFloatKey,
                   {{'.', ','}, {',', ','}, {'7', '7'}, {8, 8}, {'a', 0}, {'-', 0}, {' ', 0}, {'e', 0}, {13, 0}});
}

TEST(KeyFilters, FloatKeyPassesTheUsersOwnSeparatorToo)
{
    test::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    UserDecimalSeparator = ',';
    // FormatSettings and UserDecimalSeparator differ here, so both the point and the comma pass.
    ExpectFiltered(FilterFloatKey, {{'.', '.'}, {',', ','}, {'0', '0'}, {';', 0}});
    UserDecimalSeparator = '.';
    // Once both separators are a point, a comma is swallowed.
    ExpectFiltered(FilterFloatKey, {{',', 0}});
}

TEST(KeyFilters, IntegerKeyPassesDigitsBlankMinusAndBackspace)
{
    // Unlike the float filter, this one lets blank and minus through, but not plus or the point.
    ExpectFiltered(FilterIntegerKey,
                   {{'0', '0'}, {'9', '9'}, {' ', ' '}, {'-', '-'}, {8, 8}, {'+', 0}, {'a', 0}, {'.', 0}, {13, 0}});
}

TEST(KeyFilters, EnterMovesToTheNextControlOfTheForm)
{
    QWidget form;
    auto *first = new QLineEdit(&form);
    auto *disabled = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    // The disabled edit sits between the two others, so Enter has to skip it to reach second.
    disabled->setEnabled(false);
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();
    ASSERT_EQ(form.focusWidget(), first);

    // Any key other than Enter stays as it is, and the focus does not move.
    QChar key('x');
    EnterToNextControl(&form, key);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(form.focusWidget(), first);

    // Enter (13) is used up, leaving a null character, and the focus skips the disabled edit.
    key = QChar(13);
    EnterToNextControl(&form, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(form.focusWidget(), second);
}

TEST(KeyFilters, AnInstalledFilterChangesAndSwallowsTypedKeys)
{
    test::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    UserDecimalSeparator = ',';
    QLineEdit edit;
    KeyFilter::Install(&edit, FilterFloatKey);
    for (const QChar c : QString("1a2.5x"))
        Type(&edit, c == '.' ? Qt::Key_Period : QKeySequence(QString(c))[0].key(), QString(c));
    EXPECT_EQ(edit.text(), "12,5");
    // Backspace (8) passes the filter and deletes the character before the cursor.
    Type(&edit, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(edit.text(), "12,");
}

// Keys that move the focus, leave a dialog or type no character reach the widget untouched,
// whatever the filter says about their control characters.
TEST(KeyFilters, AnInstalledFilterLetsNavigationKeysThrough)
{
    QWidget form;
    auto *previous = new QLineEdit(&form);
    auto *edit = new QLineEdit(&form);
    auto *next = new QLineEdit(&form);
    KeyFilter::Install(edit, FilterIntegerKey);
    form.show();
    QApplication::setActiveWindow(&form);

    edit->setText("123");
    edit->setFocus();
    edit->setCursorPosition(0);
    // Delete carries 0x7F as its text, yet with the cursor at 0 it still removes the first digit.
    Type(edit, Qt::Key_Delete, QString(QChar(0x7F)));
    EXPECT_EQ(edit->text(), "23");

    Type(edit, Qt::Key_Tab, QString(QChar('\t')));
    EXPECT_EQ(form.focusWidget(), next);
    edit->setFocus();
    // Backtab also carries a tab character as its text, but it moves the focus backwards.
    Type(edit, Qt::Key_Backtab, QString(QChar('\t')));
    EXPECT_EQ(form.focusWidget(), previous);
}

TEST(KeyFilters, EscapeInAFilteredEditStillLeavesTheDialog)
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    KeyFilter::Install(edit, FilterFloatKey);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    // The dialog closes on Escape even though the float filter is installed on the focused edit.
    Type(edit, Qt::Key_Escape, QString(QChar(0x1B)));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace vmk
