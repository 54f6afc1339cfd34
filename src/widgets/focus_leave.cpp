#include "widgets/focus_leave.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace vmk {

namespace {

QWidget *DeepestFocusProxy(QWidget *widget)
{
    while (QWidget *proxy = widget->focusProxy())
        widget = proxy;
    return widget;
}

// The rule of the window's own Tab chain: a control takes the focus by Tab when it (or the
// control it hands its focus to) is enabled, shown and accepts Tab, and a compound control is
// entered through its inner part in the direction of travel only.
bool ReachedByTab(QWidget *candidate, const QWidget *from, const QWidget *window, bool next)
{
    QWidget *proxy = DeepestFocusProxy(candidate);
    if (proxy == from || from->isAncestorOf(proxy) || from->isAncestorOf(candidate))
        return false;
    if (candidate->window() != window || !candidate->isVisibleTo(window) || !candidate->isEnabled())
        return false;
    if (!proxy->isEnabled() || !(proxy->focusPolicy() & Qt::TabFocus))
        return false;
    const bool compound =
        proxy != candidate && (next ? proxy->isAncestorOf(candidate) : candidate->isAncestorOf(proxy));
    return !compound;
}

} // namespace

bool FocusMovedWithinWindow(const QWidget *from, const QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return false;
    const QWidget *next = QApplication::focusWidget();
    return next && next != from && next->window() == from->window();
}

bool MoveFocusOutOf(QWidget *from, bool next)
{
    const QWidget *window = from->window();
    QWidget *target = nullptr;
    // The chain is a ring: forward, the first control met is the next one; the last one met
    // before coming back round is the previous one.
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (!ReachedByTab(w, from, window, next))
            continue;
        target = w;
        if (next)
            break;
    }
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace vmk
