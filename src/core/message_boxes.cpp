/*
 * Implements the five standard boxes as thin calls to one helper. The helper translates the text
 * and the caption through GetLangStr and passes them, with the icon and the buttons, to the
 * installed Ui() services.
 */
#include "core/message_boxes.h"

#include "core/translation.h"

namespace vmk {

namespace {

// The caption is a fixed English key that is translated like the text; the answer is whatever
// button the Ui services report.
MsgResult Show(const QString &text, const char *caption, MsgIcon icon, MsgButtons buttons)
{
    return Ui().MessageBox(GetLangStr(text), GetLangStr(caption), icon, buttons);
}

} // namespace

MsgResult AskYesNo(const QString &text)
{
    return Show(text, "Warning", MsgIcon::Question, MsgButtons::YesNo);
}

MsgResult AskYesNoCancel(const QString &text)
{
    return Show(text, "Warning", MsgIcon::Question, MsgButtons::YesNoCancel);
}

MsgResult ShowInfoMsg(const QString &text)
{
    return Show(text, "Message", MsgIcon::Information, MsgButtons::Ok);
}

MsgResult ShowErrorMsg(const QString &text)
{
    return Show(text, "Error", MsgIcon::Error, MsgButtons::Ok);
}

MsgResult ShowWarningMsg(const QString &text)
{
    return Show(text, "Warning", MsgIcon::Warning, MsgButtons::Ok);
}

} // namespace vmk
