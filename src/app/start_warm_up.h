#pragma once

// Work of the start that may run beside the opening of the database. Deriving the database key
// keeps one core busy for tens of milliseconds, during which the GUI thread does nothing else; a
// helper thread meanwhile reads the list of installed fonts, decodes the pictures the first
// windows show and makes the main window's tool bar icons, all of which the GUI thread would
// otherwise do after it.

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <future>
#include <utility>
#include <vector>

class QStyle;

namespace vmk {

class StartWarmUp {
public:
    // Starts the helper thread; on a machine out of threads the work waits for Finish. The
    // style, made on the GUI thread before, draws the tool bar icons; none are made without it.
    StartWarmUp(QStringList pictures, const QStyle *style);
    // Waits for the helper when Finish was not called.
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // Waits for the helper, keeps its pictures for their first read (KeepDecodedAhead) and
    // answers the tool bar icons; none when they could not be made. GUI thread; once.
    std::vector<QIcon> Finish();

private:
    struct Result {
        std::vector<std::pair<QString, QImage>> pictures;
        std::vector<QIcon> toolBarIcons;
    };
    std::future<Result> work_;
};

} // namespace vmk
