/*
 * Watches for jumps of the system real-time clock. A timerfd is armed to expire at a time that
 * never comes, with cancel-on-set, and a QSocketNotifier calls OnReadable when the kernel cancels
 * it. OnReadable then re-arms the timer and emits ClockChanged. If creating or arming the timer
 * fails, fd_ is left at -1 and no notifier is made.
 */
#include "mainwindow/clock_change_watcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace vmk {

ClockChangeWatcher::ClockChangeWatcher(QObject *parent) : QObject(parent)
{
    fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return;
    if (!Arm()) {
        close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ClockChangeWatcher::OnReadable);
}

ClockChangeWatcher::~ClockChangeWatcher()
{
    delete notifier_;
    if (fd_ >= 0)
        close(fd_);
}

bool ClockChangeWatcher::Arm()
{
    // An expiry that never comes: only the cancellation on a clock jump wakes the timer.
    itimerspec expiry{};
    expiry.it_value.tv_sec = INT32_MAX;
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0;
}

void ClockChangeWatcher::OnReadable()
{
    uint64_t expirations = 0;
    // The read fails with ECANCELED only after the clock was set. Re-arming before the emit keeps
    // later jumps reported, and any other outcome is ignored.
    if (read(fd_, &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
        Arm();
        emit ClockChanged();
    }
}

} // namespace vmk
