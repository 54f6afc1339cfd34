/*
 * Starts a virtual X server, and optionally openbox, as child processes, runs tools on that
 * display and measures screenshots. The constructor spawns Xvfb, reads the display number it
 * reports through a pipe, then may spawn openbox with that DISPLAY; the destructor stops both.
 * Environment feeds Run, which Screenshot uses with the screenshot tool from BinDir.
 */
#include "support/xvfb_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace vmk::test {

namespace {

QString BinDir()
{
    // VMK_BIN_DIR overrides the folder of the running test binary; the screenshot tool and the
    // screenshot folder are both found from it.
    return qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
}

// Starts a program with its output silenced. posix_spawnp, not fork and exec: a test process has
// threads, and a forked child of such a process may hang in the allocator before it reaches exec.
pid_t Spawn(const std::vector<std::string> &arguments, char *const *environment, int closeInChild = -1)
{
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child before the program starts: both output streams go to
    // /dev/null, and closeInChild is closed so the child does not keep that descriptor.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]; on failure pid is reset to -1, so callers only test
    // pid > 0.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // The blocking wait reaps the child, so no zombie is left behind.
        waitpid(pid, nullptr, 0);
    }
}

// Starts Xvfb, which writes the display number it chose to the pipe once it accepts clients.
pid_t StartServer(QSize screen, QString *display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string geometry = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid =
        Spawn({"Xvfb", "-displayfd", fd, "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"}, environ, fds[0]);
    // Without closing the parent's write end, read would never see end-of-file if Xvfb exits
    // without writing a number.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Reads one byte at a time up to the newline, each wait capped at 30 s; for example "99\n"
    // gives ":99", and nothing read leaves display unchanged.
    while (pid > 0 && poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        *display = QStringLiteral(":") + QString::fromStdString(number);
    return pid;
}

pid_t StartOpenbox(const QString &display)
{
    const std::string variable = "DISPLAY=" + display.toStdString();
    std::vector<char *> env;
    for (char **entry = environ; *entry; ++entry)
        if (std::string_view(*entry).substr(0, 8) != "DISPLAY=")
            env.push_back(*entry);
    env.push_back(const_cast<char *>(variable.c_str()));
    env.push_back(nullptr);
    const pid_t pid = Spawn({"openbox", "--sm-disable"}, env.data());
    // The manager is ready once it has claimed the screen's selection; a second is plenty.
    if (pid > 0)
        QThread::msleep(1000);
    return pid;
}

} // namespace

VirtualDisplay::VirtualDisplay(QSize screen, WindowManager manager)
{
    server_ = StartServer(screen, &display_);
    // openbox starts only when Xvfb reported a display, it was asked for and it is on PATH;
    // otherwise manager_ stays -1.
    if (!display_.isEmpty() && manager == WindowManager::Openbox && Installed("openbox"))
        manager_ = StartOpenbox(display_);
}

VirtualDisplay::~VirtualDisplay()
{
    Stop(manager_);
    Stop(server_);
}

QProcessEnvironment VirtualDisplay::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

bool VirtualDisplay::Run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    // On timeout the tool is killed and given five seconds to end, and the result is false
    // whatever it printed.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(5000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool VirtualDisplay::Screenshot(const QString &path, int waitSeconds) const
{
    // The process timeout is the tool's own wait plus 30 s: 90000 ms for the default 60 seconds.
    return Run(BinDir() + QStringLiteral("/vmk-screenshot"),
               {path, QStringLiteral("--wait"), QString::number(waitSeconds)}, nullptr, (waitSeconds + 30) * 1000);
}

bool VirtualDisplay::Installed(const char *program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

QString ScreenshotPath(const QString &name)
{
    const QString folder = QDir(BinDir() + QStringLiteral("/../screenshots")).absolutePath();
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

int DistinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    // Samples every fourth pixel in both directions: a 1280x1024 picture gives 320 x 256 = 81920
    // samples.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace vmk::test
