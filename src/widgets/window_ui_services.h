#pragma once

// The services the program shows on the screen: Qt's message box, file dialog and the desktop's
// "open" (xdg-open).

#include "core/ui_services.h"

namespace vmk {

class WindowUiServices final : public UiServices {
public:
    MsgResult MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override;
    bool OpenUrl(const QUrl &url) override;
    FileDialogResult ChooseFiles(const FileDialogRequest &request) override;
};

} // namespace vmk
