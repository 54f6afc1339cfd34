#pragma once

// A right click that the report grids do not take as their own (on no row) acts as a left
// click at the same place, as the user would expect from the grid.

#include <QPoint>

class QWidget;

namespace vmk {

// Sends a left button press and release at pos of widget (the grid's viewport).
void ClickLeftAt(QWidget *widget, const QPoint &pos);

} // namespace vmk
