#pragma once

// The five standard message boxes. Each translates its text and caption, shows a modal box
// through Ui() and answers the button pressed.

#include "core/ui_services.h"

#include <QString>

namespace vmk {

MsgResult AskYesNo(const QString &text);       // "Warning", question, Yes/No
MsgResult AskYesNoCancel(const QString &text); // "Warning", question, Yes/No/Cancel
MsgResult ShowInfoMsg(const QString &text);    // "Message", information, OK
MsgResult ShowErrorMsg(const QString &text);   // "Error", error, OK
MsgResult ShowWarningMsg(const QString &text); // "Warning", warning, OK

} // namespace vmk
