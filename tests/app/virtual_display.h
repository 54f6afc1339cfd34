#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace vmk::test {

// An Xvfb server of the given screen size on a display number it picks itself, with the openbox
// window manager on it when openbox is installed (focus and window placement as on a desktop).
class VirtualDisplay {
public:
    explicit VirtualDisplay(QSize screen, bool withWindowManager = true);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", empty when Xvfb did not start.
    const QString &Display() const { return display_; }
    bool HasWindowManager() const { return manager_ > 0; }
    // DISPLAY and the xcb platform for a program on this display.
    QProcessEnvironment Environment() const;

    // Runs a tool on this display (xdotool, vmk-screenshot); its standard output, trimmed, and
    // whether it ended with status 0 within the time.
    bool Run(const QString &program, const QStringList &arguments, QString *output = nullptr,
             int timeoutMs = 30000) const;
    // A picture of the whole screen by the project's screenshot tool, once the screen is settled.
    bool Screenshot(const QString &path) const;

    static bool Installed(const char *program);

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    QString display_;
};

} // namespace vmk::test
