#include "widgets/grid_keyboard_exit.h"

#include "widgets/focus_leave.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace vmk {

namespace {

// The logical index of the first or last section that is shown, in the order the user sees; -1
// when none is.
int EndSection(const QHeaderView *header, bool last)
{
    const int count = header->count();
    for (int i = 0; i < count; ++i) {
        const int logical = header->logicalIndex(last ? count - 1 - i : i);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// Whether moving one cell on in that direction would go past the grid's end (or start): there
// Tab leaves the grid instead of coming round to the other end.
bool AtEndCell(const QAbstractItemView &grid, bool next)
{
    const QModelIndex current = grid.currentIndex();
    const auto *table = qobject_cast<const QTableView *>(&grid);
    if (!current.isValid() || !table)
        return !current.isValid();
    return current.row() == EndSection(table->verticalHeader(), next) &&
           current.column() == EndSection(table->horizontalHeader(), next);
}

class GridKeyboardExit : public QObject {
public:
    explicit GridKeyboardExit(QAbstractItemView &grid) : QObject(&grid), grid_(grid) { grid.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &grid_ || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const std::optional<TabKey> tab = TabKeyOf(*static_cast<QKeyEvent *>(event));
        if (!tab || (!tab->control && (!grid_.tabKeyNavigation() || !AtEndCell(grid_, tab->next))))
            return false;
        return MoveFocusOutOf(&grid_, tab->next);
    }

private:
    QAbstractItemView &grid_;
};

} // namespace

std::optional<TabKey> TabKeyOf(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) ||
        (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    return TabKey{key.key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier),
                  static_cast<bool>(modifiers & Qt::ControlModifier)};
}

void LetKeyboardLeaveGrid(QAbstractItemView &grid)
{
    new GridKeyboardExit(grid);
}

} // namespace vmk
