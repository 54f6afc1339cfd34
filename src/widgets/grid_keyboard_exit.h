#pragma once

// A grid keeps Tab and Shift+Tab for moving between its cells, which would leave a keyboard user
// no way on to the other controls. Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the next and
// the previous control, and so do Tab from the grid's last cell and Shift+Tab from its first.

#include <optional>

class QAbstractItemView;
class QKeyEvent;

namespace vmk {

// A Tab or Shift+Tab, with Ctrl or without and no other modifier: which way it moves the focus,
// and whether Ctrl is held; nothing for any other key.
struct TabKey {
    bool next;
    bool control;
};
std::optional<TabKey> TabKeyOf(const QKeyEvent &key);

// Installs the keys on grid for the grid's lifetime.
void LetKeyboardLeaveGrid(QAbstractItemView &grid);

} // namespace vmk
