// The date edit by keyboard: Tab reaches its calendar button between the text and the next
// control, and the keys that drop a list down open the calendar. A step between the text and
// its own button is no leave of the date.

#include "widgets/date_edit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace vmk {
namespace {

// Places a line edit before and after the DateEdit, which starts at 2012-06-13. The window is
// shown, activated and its events processed so that focus moves behave as they would for a user.
class DateEditKeys : public ::testing::Test {
protected:
    DateEditKeys()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        date = new DateEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(date);
        layout->addWidget(after);
        date->SetDate(QDate(2012, 6, 13));
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    // Presses a key as the window system delivers it: to the control with the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Press asserts that some widget has focus, so every test must set focus before pressing a
        // key.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    }
    QWidget *Calendar() const { return date->findChild<QCalendarWidget *>(); }
    // A calendar that has not been created yet counts as not shown.
    bool CalendarShown() const { return Calendar() && Calendar()->isVisible(); }

    QWidget window;
    QLineEdit *before = nullptr;
    DateEdit *date = nullptr;
    QLineEdit *after = nullptr;
};

TEST_F(DateEditKeys, TabGoesFromTheTextToItsCalendarButtonAndOnAndBack)
{
    int exits = 0;
    QObject::connect(date, &DateEdit::Exited, &window, [&exits] { ++exits; });
    before->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Tab goes from the text to its calendar button and then on to after. Exited counts only when
    // focus leaves both the text and the button, so it reaches 1 at after and 2 at before.
    const struct {
        int key;
        const QWidget *focus;
        int exits; // leaves of the date so far
    } steps[] = {
        {Qt::Key_Tab, date, 0},     {Qt::Key_Tab, date->CalendarButton(), 0},
        {Qt::Key_Tab, after, 1},    {Qt::Key_Backtab, date->CalendarButton(), 1},
        {Qt::Key_Backtab, date, 1}, {Qt::Key_Backtab, before, 2},
    };
    for (const auto &step : steps) {
        // Backtab is sent with Shift, as a keyboard delivers it.
        Press(step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.focus->metaObject()->className();
        EXPECT_EQ(exits, step.exits) << step.focus->metaObject()->className();
    }
}

TEST_F(DateEditKeys, SpaceOnTheButtonF4AndAltDownOpenTheCalendarOtherKeysDoNot)
{
    const struct {
        const char *what;
        bool onButton;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {"F4", false, Qt::Key_F4, Qt::NoModifier, true},
        {"Alt+Down", false, Qt::Key_Down, Qt::AltModifier, true},
        {"Space on the button", true, Qt::Key_Space, Qt::NoModifier, true},
        {"Down", false, Qt::Key_Down, Qt::NoModifier, false},
        {"Ctrl+F4", false, Qt::Key_F4, Qt::ControlModifier, false},
        {"Alt+Up", false, Qt::Key_Up, Qt::AltModifier, false},
    };
    for (const auto &c : cases) {
        // Hides any calendar left open by the previous case so that this case's result depends
        // only on its own key.
        if (QWidget *popup = Calendar() ? Calendar()->window() : nullptr)
            popup->hide();
        QApplication::setActiveWindow(&window);
        // Only the Space case targets the calendar button; every other key goes to the date's
        // text.
        QWidget *target = c.onButton ? static_cast<QWidget *>(date->CalendarButton()) : date;
        target->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), target) << c.what;
        Press(c.key, c.modifiers);
        EXPECT_EQ(CalendarShown(), c.opens) << c.what;
    }
}

TEST_F(DateEditKeys, ADatePickedByKeyboardIsTakenAndTheFocusComesBack)
{
    int picked = 0;
    QObject::connect(date, &DateEdit::DateAccepted, &window, [&picked] { ++picked; });
    date->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Press(Qt::Key_F4);
    ASSERT_TRUE(CalendarShown());
    // Right moves the calendar from the 13th to the 14th. Return accepts that date, closes the
    // popup, emits DateAccepted once and returns focus to the date.
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);
    EXPECT_FALSE(CalendarShown());
    ASSERT_EQ(picked, 1);
    EXPECT_EQ(date->Date(), QDate(2012, 6, 14));
    EXPECT_EQ(QApplication::focusWidget(), date);
}

} // namespace
} // namespace vmk
