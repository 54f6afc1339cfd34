// The keys that take the focus out of a grid, which keeps Tab for moving between its cells: a
// window with an edit before and after a 3 x 3 grid.

#include "widgets/grid_keyboard_exit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace vmk {
namespace {

class GridKeyboardExitTest : public ::testing::Test {
protected:
    GridKeyboardExitTest() : model(3, 3)
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        grid = new QTableView(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setModel(&model);
        LetKeyboardLeaveGrid(*grid);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    // Puts the focus into the grid on one cell.
    void FocusCell(int row, int column)
    {
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(model.index(row, column));
        QCoreApplication::processEvents();
    }
    // Presses a key as the window system delivers it: to the control with the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    }

    QStandardItemModel model;
    QWidget window;
    QLineEdit *before = nullptr;
    QTableView *grid = nullptr;
    QLineEdit *after = nullptr;
};

TEST_F(GridKeyboardExitTest, ControlTabAndTabAtTheEndsLeaveTheGridOtherTabsMoveBetweenCells)
{
    const QWidget *stays = nullptr; // the focus stays in the grid
    struct Case {
        const char *what;
        int row, column;
        int key;
        Qt::KeyboardModifiers modifiers;
        const QWidget *focus;
        int rowAfter, columnAfter; // the current cell when the focus stays
    } cases[] = {
        {"Ctrl+Tab", 1, 1, Qt::Key_Tab, Qt::ControlModifier, after, 0, 0},
        {"Ctrl+Shift+Tab", 1, 1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, before, 0, 0},
        {"Ctrl+Shift+Tab as Tab", 1, 1, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, before, 0, 0},
        {"Tab", 1, 1, Qt::Key_Tab, Qt::NoModifier, stays, 1, 2},
        {"Tab at the end of a row", 0, 2, Qt::Key_Tab, Qt::NoModifier, stays, 1, 0},
        {"Shift+Tab", 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, stays, 1, 0},
        {"Tab from the last cell", 2, 2, Qt::Key_Tab, Qt::NoModifier, after, 0, 0},
        {"Shift+Tab from the first cell", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, before, 0, 0},
        {"Tab from the first cell", 0, 0, Qt::Key_Tab, Qt::NoModifier, stays, 0, 1},
        {"Shift+Tab from the last cell", 2, 2, Qt::Key_Backtab, Qt::ShiftModifier, stays, 2, 1},
    };
    for (const Case &c : cases) {
        FocusCell(c.row, c.column);
        ASSERT_TRUE(grid->hasFocus()) << c.what;
        Press(c.key, c.modifiers);
        if (c.focus) {
            EXPECT_TRUE(c.focus->hasFocus()) << c.what;
            continue;
        }
        EXPECT_TRUE(grid->hasFocus()) << c.what;
        EXPECT_EQ(grid->currentIndex(), model.index(c.rowAfter, c.columnAfter)) << c.what;
    }
}

TEST_F(GridKeyboardExitTest, TheWayOutPassesOverControlsThatCannotTakeTheFocus)
{
    auto *disabled = new QLineEdit(&window);
    disabled->setEnabled(false);
    auto *hidden = new QLineEdit(&window);
    hidden->hide();
    auto *last = new QLineEdit(&window);
    window.layout()->addWidget(disabled);
    window.layout()->addWidget(hidden);
    window.layout()->addWidget(last);
    // Made after the window was shown, they show only when told.
    disabled->show();
    last->show();
    after->setFocusPolicy(Qt::ClickFocus);
    FocusCell(1, 1);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(last->hasFocus());
    // From the last control the chain comes round to the first.
    FocusCell(1, 1);
    before->setEnabled(false);
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(last->hasFocus());
}

TEST_F(GridKeyboardExitTest, AnEmptyGridLetsTabThrough)
{
    model.setRowCount(0);
    grid->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    Press(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(after->hasFocus());
}

} // namespace
} // namespace vmk
