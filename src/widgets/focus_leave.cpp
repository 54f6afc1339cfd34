#include "widgets/focus_leave.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace vmk {

bool FocusMovedWithinWindow(const QWidget *from, const QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return false;
    const QWidget *next = QApplication::focusWidget();
    return next && next != from && next->window() == from->window();
}

} // namespace vmk
