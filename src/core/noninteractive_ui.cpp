/*
 * Implements the Ui services that write only to standard error, and the environment test that
 * selects them.
 */
#include "core/noninteractive_ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vmk {

MsgResult NonInteractiveUiServices::MessageBox(const QString &text, const QString &caption, MsgIcon, MsgButtons buttons)
{
    std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
    // Any button set other than Ok gets Yes, so a Yes/No/Cancel question goes ahead as if it were
    // confirmed.
    return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
}

bool NonInteractiveUiServices::OpenUrl(const QUrl &url)
{
    std::fprintf(stderr, "not opened: %s\n", url.toString().toUtf8().constData());
    return false;
}

FileDialogResult NonInteractiveUiServices::ChooseFiles(const FileDialogRequest &request)
{
    std::fprintf(stderr, "file dialog cancelled: %s\n", request.title.toUtf8().constData());
    // A default-built result stands for the cancelled dialog.
    return {};
}

bool NonInteractiveRequested()
{
    const char *value = std::getenv("VMK_NONINTERACTIVE");
    // An unset variable, an empty value or "0" keeps the interactive mode; "1", "yes" or any other
    // text turns it off.
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace vmk
