#pragma once

#include "core/clock.h"
#include "core/ui_services.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <deque>

namespace vmk::test {

// Ui services for tests: records every message box and opened link, answers boxes from a queue
// of scripted answers (then DefaultAnswer, or Ok for an OK-only box); while installed by
// ScopedFakeUi, the clock of every layer tells its fixed now.
class FakeUiServices : public UiServices {
public:
    struct Box {
        QString text;
        QString caption;
        MsgIcon icon;
        MsgButtons buttons;
    };

    MsgResult MessageBox(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override;
    bool OpenUrl(const QUrl &url) override;
    // Records the request and answers the next scripted result (a cancel when none is left).
    FileDialogResult ChooseFiles(const FileDialogRequest &request) override;

    QList<Box> boxes;
    std::deque<MsgResult> answers;
    MsgResult DefaultAnswer = MsgResult::Yes;
    QDateTime now = QDateTime(QDate(2012, 6, 13), QTime(9, 5, 7));
    QList<QUrl> openedUrls;
    bool OpenUrlResult = true;
    QList<FileDialogRequest> fileDialogs;
    std::deque<FileDialogResult> fileAnswers;
};

// Installs a FakeUiServices, and a clock that reads its now, for the lifetime of the object and
// puts the previous services and clock back.
class ScopedFakeUi {
public:
    ScopedFakeUi();
    ~ScopedFakeUi();
    ScopedFakeUi(const ScopedFakeUi &) = delete;
    ScopedFakeUi &operator=(const ScopedFakeUi &) = delete;

    FakeUiServices &operator*() const { return *fake_; }
    FakeUiServices *operator->() const { return fake_; }

private:
    FakeUiServices *fake_;
    std::unique_ptr<UiServices> previous_;
    std::unique_ptr<Clock> previousClock_;
};

} // namespace vmk::test
