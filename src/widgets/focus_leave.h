#pragma once

class QFocusEvent;
class QWidget;

namespace vmk {

// Whether a focus-out of `from` is a leave of the control: the focus moved to another control of
// the same window. A popup (a calendar), a message box or another window taking the focus is not;
// exit checks run only on a leave, so that a box they show cannot run them again.
bool FocusMovedWithinWindow(const QWidget *from, const QFocusEvent *event);

// Gives the focus to the control of `from`'s window that Tab (next) or Shift+Tab (not next) would
// reach from it, passing over `from`'s own children, so that a control that keeps Tab for itself
// still has a way out. False when no other control takes the focus.
bool MoveFocusOutOf(QWidget *from, bool next);

} // namespace vmk
