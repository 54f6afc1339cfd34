/*
 * Tests the key filters, which rewrite or swallow a typed character in place, along with
 * EnterToNextControl and KeyFilter::Install, which applies a filter to the key events a widget
 * receives. FormatSettings and UserDecimalSeparator are changed only inside guards, so each test
 * leaves the program's own values behind.
 */
#include "core/key_filters.h"

#include "format_settings_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace vmk {
namespace {

struct KeyCase {
    char16_t in;
    char16_t out; // 0: swallowed
};

// Each filter changes the key through its reference; a swallowed key must come back as the null
// character.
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

TEST(KeyFilters, FloatKeyTurnsAPointIntoTheCommaWhenCommaIsDecimal)
{
    test::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    UserDecimalSeparator = ',';
    // Backspace (8) passes so editing still works, while Enter (13), minus, blank and the exponent
    // letter are swallowed.
    ExpectFiltered(FilterFloatKey, {{'.', ','}, {',', ','}, {'7', '7'}, {8, 8}, {'a', 0}, {'-', 0},
                                    {' ', 0}, {'e', 0}, {13, 0}});
}

TEST(KeyFilters, FloatKeyPassesTheUsersOwnSeparatorToo)
{
    test::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = '.';
    UserDecimalSeparator = ',';
    ExpectFiltered(FilterFloatKey, {{'.', '.'}, {',', ','}, {'0', '0'}, {';', 0}});
    UserDecimalSeparator = '.';
    // A comma passes only while it is the user's separator or the program's.
    ExpectFiltered(FilterFloatKey, {{',', 0}});
}

TEST(KeyFilters, IntegerKeyPassesDigitsBlankMinusAndBackspace)
{
    ExpectFiltered(FilterIntegerKey, {{'0', '0'}, {'9', '9'}, {' ', ' '}, {'-', '-'}, {8, 8},
                                      {'+', 0}, {'a', 0}, {'.', 0}, {13, 0}});
}

TEST(KeyFilters, EnterMovesToTheNextControlOfTheForm)
{
    QWidget form;
    auto *first = new QLineEdit(&form);
    auto *disabled = new QLineEdit(&form);
    auto *second = new QLineEdit(&form);
    disabled->setEnabled(false);
    form.show();
    // The form is made the active window so that setFocus and the focus moves below take effect.
    QApplication::setActiveWindow(&form);
    first->setFocus();
    ASSERT_EQ(form.focusWidget(), first);

    QChar key('x');
    EnterToNextControl(&form, key);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(form.focusWidget(), first);

    key = QChar(13);
    EnterToNextControl(&form, key);
    EXPECT_TRUE(key.isNull());
    // Enter is consumed, and focus skips the disabled edit to reach the next enabled one.
    EXPECT_EQ(form.focusWidget(), second);
}

TEST(KeyFilters, AnInstalledFilterChangesAndSwallowsTypedKeys)
{
    test::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    UserDecimalSeparator = ',';
    QLineEdit edit;
    KeyFilter::Install(&edit, FilterFloatKey);
    // The period is sent as Key_Period; each other character takes its key code from a
    // one-character QKeySequence.
    for (const QChar c : QString("1a2.5x"))
        Type(&edit, c == '.' ? Qt::Key_Period : QKeySequence(QString(c))[0].key(), QString(c));
    // a and x are swallowed and the point becomes a comma, leaving 12,5.
    EXPECT_EQ(edit.text(), "12,5");
    Type(&edit, Qt::Key_Backspace, QString(QChar(8)));
    EXPECT_EQ(edit.text(), "12,");
}

} // namespace
} // namespace vmk
