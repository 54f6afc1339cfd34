#pragma once

// Ui services for runs without anyone at the screen (VMK_NONINTERACTIVE set, e.g. headless
// tests) and for the time before the program installs its windowed ones: every message box is
// written to standard error as "caption: text" and answers its default button (OK, or Yes);
// opening links is refused and a file dialog counts as cancelled.

#include "core/ui_services.h"

namespace vmk {

class NonInteractiveUiServices final : public UiServices {
public:
    MsgResult MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override;
    bool OpenUrl(const QUrl &url) override;
    FileDialogResult ChooseFiles(const FileDialogRequest &request) override;
};

// True when the environment asks for it (VMK_NONINTERACTIVE set to anything but "" or "0").
bool NonInteractiveRequested();

} // namespace vmk
