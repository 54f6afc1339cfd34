/*
 * Sends a press and then a release straight to the widget, both at pos and at its screen point
 * from mapToGlobal; the release carries no held buttons, as after a real release.
 */
#include "widgets/grid_mouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace vmk {

void ClickLeftAt(QWidget *widget, const QPoint &pos)
{
    const QPointF local(pos);
    const QPointF global(widget->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace vmk
