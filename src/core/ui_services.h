#pragma once

// Services that would block a test or reach outside the program: message boxes, "now", and the
// desktop's "open". The program uses the Qt implementations; tests install their own.

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>

class QWidget;

namespace vmk {

// None is the plain box without a picture.
enum class MsgIcon { None, Question, Information, Warning, Error };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

class UiServices {
public:
    virtual ~UiServices() = default;
    // Modal box with already translated text and caption.
    virtual MsgResult MessageBox(const QString &text, const QString &caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    virtual QDateTime Now() = 0;
    // Opens a file or link with the desktop's handler; false when that failed.
    virtual bool OpenUrl(const QUrl &url) = 0;
};

// The current services (the Qt ones unless a test installed others).
UiServices &Ui();
// Installs other services; nullptr restores the Qt ones. Returns the previous ones.
std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services);

} // namespace vmk
