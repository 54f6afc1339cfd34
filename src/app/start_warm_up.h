#pragma once

// Work of the start that may run beside the opening of the database. Deriving the database key
// keeps one core busy for tens of milliseconds, during which the GUI thread does nothing else; a
// helper thread meanwhile reads the list of installed fonts and decodes the pictures the first
// windows show, which the GUI thread would otherwise do after it. Only the font database and
// QImage may be used off the GUI thread: icons, pixmaps, styles and widgets are made on it.

#include <QImage>
#include <QString>
#include <QStringList>
#include <future>
#include <utility>
#include <vector>

namespace vmk {

class StartWarmUp {
public:
    // Starts the helper thread; on a machine out of threads the work waits for Finish.
    explicit StartWarmUp(QStringList pictures);
    // Waits for the helper when Finish was not called.
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // Waits for the helper and keeps its pictures for their first read (KeepDecodedAhead). GUI
    // thread; once.
    void Finish();

private:
    std::future<std::vector<std::pair<QString, QImage>>> work_;
};

} // namespace vmk
