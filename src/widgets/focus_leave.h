#pragma once

class QFocusEvent;
class QWidget;

namespace vmk {

// Whether a focus-out of `from` is a leave of the control: the focus moved to another control of
// the same window. A popup (a calendar), a message box or another window taking the focus is not;
// exit checks run only on a leave, so that a box they show cannot run them again.
bool FocusMovedWithinWindow(const QWidget *from, const QFocusEvent *event);

} // namespace vmk
