#pragma once

// Buttons whose pressed look the program sets itself (the toolbar's page buttons, the report
// tabs) would offer assistive technology only a "Toggle" that flips the look. Marked with
// UsePressAction they offer "Press" instead, which clicks them as the mouse does.

#include <QAccessible>

class QAbstractButton;

namespace vmk {

// role: how the button is announced (a push button, a page tab). Call it right after creating
// the button, before its text is set: the first announcement fixes the button's face.
void UsePressAction(QAbstractButton *button, QAccessible::Role role);

} // namespace vmk
