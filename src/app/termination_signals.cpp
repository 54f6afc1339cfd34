/*
 * Carries SIGTERM, SIGINT and SIGHUP into the event loop through a pipe. The handler writes the
 * signal number as one byte, and a socket notifier on the reading end calls ReadSignals.
 * ReadSignals records the signal and runs the terminate routine. The writing end is the only state
 * the handler shares with the object.
 */
#include "app/termination_signals.h"

#include "core/debug_log.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vmk {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach only a plain variable; it holds the pipe's writing end.
volatile sig_atomic_t signalPipeWriteFd = -1;

void OnSignal(int signalNumber)
{
    // write can change errno, and the interrupted code may be in the middle of reading it.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A descriptor of -1 means no object is watching the pipe, so the signal is dropped.
    if (signalPipeWriteFd >= 0 && ::write(signalPipeWriteFd, &number, 1) < 0) {
        // The pipe is full: a signal is already waiting to be read, which ends the run as well.
    }
    errno = savedErrno;
}

void SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    // The empty mask blocks no further signals while the handler runs.
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> terminate, QObject *parent)
    : QObject(parent), terminate_(std::move(terminate))
{
    int fds[2];
    // O_NONBLOCK makes a write to a full pipe fail instead of blocking the handler, and lets
    // ReadSignals stop at an empty pipe. If the pipe cannot be made, no handler is installed and
    // the signals keep their default action.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        WriteDebugLog(QStringLiteral("The end-of-session signals cannot be watched"));
        return;
    }
    readFd_ = fds[0];
    signalPipeWriteFd = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::ReadSignals);
    // Handlers are installed only after the writing end is stored.
    for (int s : kSignals)
        SetHandler(s, OnSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (readFd_ < 0)
        return;
    // Default actions come back before the writing end is cleared and closed, so no handler writes
    // to a closed descriptor.
    for (int s : kSignals)
        SetHandler(s, SIG_DFL);
    const int writeFd = signalPipeWriteFd;
    signalPipeWriteFd = -1;
    // The notifier is deleted before the reading end is closed, so it never watches a closed
    // descriptor.
    delete notifier_;
    ::close(writeFd);
    ::close(readFd_);
}

void TerminationSignals::ReadSignals()
{
    unsigned char numbers[16];
    ssize_t n;
    // Reads up to 16 bytes at a time until the pipe is empty. terminate runs once per byte, so two
    // SIGINTs call it twice.
    while ((n = ::read(readFd_, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            received_ = true;
            lastSignal_ = numbers[i];
            WriteDebugLog(QStringLiteral("Ended by signal %1").arg(lastSignal_));
            if (terminate_)
                terminate_();
        }
    }
}

} // namespace vmk
