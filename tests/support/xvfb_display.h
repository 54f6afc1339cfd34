#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class QImage;

namespace vmk::test {

// An Xvfb server (24 bits) of the given screen size on a display number that it picks itself,
// optionally with the openbox window manager on it (focus and window placement as on a desktop);
// both end with the object.
class VirtualDisplay {
public:
    enum class WindowManager { None, Openbox };

    explicit VirtualDisplay(QSize screen = QSize(1280, 1024), WindowManager manager = WindowManager::None);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", empty when Xvfb did not start.
    const QString &Display() const { return display_; }
    bool HasWindowManager() const { return manager_ > 0; }
    // The test's environment with DISPLAY and the xcb platform for a program on this display.
    QProcessEnvironment Environment() const;

    // Runs a tool on this display (xdotool, vmk-screenshot): whether it ended with status 0
    // within the time, and its standard output, trimmed. Its error output goes to the test's.
    bool Run(const QString &program, const QStringList &arguments, QString *output = nullptr,
             int timeoutMs = 30000) const;
    // A picture of the whole screen by the project's screenshot tool, once the screen is drawn
    // and settled (waiting up to waitSeconds).
    bool Screenshot(const QString &path, int waitSeconds = 60) const;

    static bool Installed(const char *program);

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    QString display_;
};

// build/screenshots/<name>, the folder made when missing: pictures for review stay out of the
// source tree.
QString ScreenshotPath(const QString &name);

// How many colours a coarse sample of the picture holds: a screenshot of a real window holds
// far more than a handful, an empty screen one.
int DistinctColours(const QImage &image);

} // namespace vmk::test
