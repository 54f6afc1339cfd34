#pragma once

// Services that would block a test or reach outside the program: message boxes, file dialogs and
// the desktop's "open". The program installs the windowed ones (widgets/window_ui_services.h);
// until then, and in runs without a screen, the non-interactive ones answer; tests install their
// own. "Now" is not among them: every layer asks ClockNow() (core/clock.h).

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QWidget;

namespace vmk {

// None is the plain box without a picture.
enum class MsgIcon { None, Question, Information, Warning, Error };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// A file dialog to show: filter as description/pattern pairs separated by "|", filterIndex
// 1-based (0 takes the first pair).
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    int filterIndex = 0;
    QString initialDir;
    QString fileName;
    QString defaultExt;
    bool multiSelect = false;
    bool mustExist = false;
};
// What the user chose: the full paths (empty when cancelled) and the filter index in force.
struct FileDialogResult {
    QStringList files;
    int filterIndex = 0;
};

class UiServices {
public:
    virtual ~UiServices() = default;
    // Modal box with already translated text and caption.
    virtual MsgResult MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) = 0;
    // Opens a file or link with the desktop's handler; false when that failed.
    virtual bool OpenUrl(const QUrl &url) = 0;
    // Modal open or save dialog. Any overwrite question is the caller's: the dialog itself never
    // asks one.
    virtual FileDialogResult ChooseFiles(const FileDialogRequest &request) = 0;
};

// The current services.
UiServices &Ui();
// Installs other services; nullptr restores the non-interactive ones. Returns the previous ones.
std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services);

} // namespace vmk
