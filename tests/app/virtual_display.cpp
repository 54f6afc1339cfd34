/*
 * Starts a private Xvfb server in a forked child, learns its display number through a pipe, and
 * optionally starts openbox on it; the destructor stops both children. Environment, Run and
 * Screenshot then aim other programs at this display. If Xvfb reports no number, Display stays
 * empty and no window manager is started.
 */
#include "virtual_display.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vmk::test {

namespace {

void SilenceOutput()
{
    // Both output streams of the child go to /dev/null, so the server's and window manager's
    // messages stay out of the test output.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    dup2(null, STDOUT_FILENO);
}

void Stop(pid_t pid)
{
    // A pid stays -1 when its child was never forked; waitpid reaps the stopped child.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace

VirtualDisplay::VirtualDisplay(QSize screen, bool withWindowManager)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string geometry =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    server_ = fork();
    if (server_ == 0) {
        close(fds[0]);
        SilenceOutput();
        const std::string fd = std::to_string(fds[1]);
        // With -displayfd Xvfb picks a free display number itself and writes it, ended by a
        // newline, to the given descriptor.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        // Reached only when exec fails, for example when Xvfb is not installed.
        _exit(127);
    }
    // Closing the parent's write end lets the read below see end of file if the child dies without
    // writing a number.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Reads one character at a time until the newline, each wait up to 30 seconds; "99\n" gives
    // the display ":99".
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    display_ = QStringLiteral(":") + QString::fromStdString(number);
    if (!withWindowManager || !Installed("openbox"))
        return;
    const std::string display = display_.toStdString();
    manager_ = fork();
    if (manager_ == 0) {
        SilenceOutput();
        setenv("DISPLAY", display.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
        _exit(127);
    }
    // The manager is ready once it has claimed the screen's selection; a second is plenty.
    QThread::msleep(1000);
}

VirtualDisplay::~VirtualDisplay()
{
    // The window manager is stopped before the server it is connected to.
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
    tool.start(program, arguments);
    // On timeout the tool is killed and its output is not read.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(5000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    // A crash counts as failure even when the exit code reads 0.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool VirtualDisplay::Screenshot(const QString &path) const
{
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    // Run's 90-second limit is longer than the tool's own 60-second wait, so the tool's wait runs
    // out first.
    return Run(bin + QStringLiteral("/vmk-screenshot"), {path, QStringLiteral("--wait"), QStringLiteral("60")}, nullptr,
               90000);
}

bool VirtualDisplay::Installed(const char *program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

} // namespace vmk::test
