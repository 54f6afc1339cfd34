#include "mainwindow/meter_event_wait.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <memory>
#include <poll.h>

namespace vmk {

namespace {

using Clock = std::chrono::steady_clock;

// One wait: its loop, its time and the way it ends. The result is decided once; a time-out and
// a line event handled in the same pass of the loop cannot overwrite each other.
class NestedWait {
public:
    NestedWait(WaitSubject &subject, int timeoutMs, bool *flag) : subject_(subject), timeoutMs_(timeoutMs), flag_(flag)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { OnTimeout(); });
        const int fd = subject_.ReceiveFd();
        if (fd >= 0) {
            notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReceive(); });
        }
    }

    int Run()
    {
        Restart();
        loop_.exec();
        return result_ >= 0 ? result_ : WAIT_FAILED;
    }

private:
    void Restart()
    {
        deadline_ = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        timer_.start(timeoutMs_);
    }

    void Finish(int result)
    {
        if (result_ >= 0)
            return;
        result_ = result;
        timer_.stop();
        if (notifier_)
            notifier_->setEnabled(false);
        loop_.exit(result);
    }

    // Like every other pending event, bytes that wait on the port are handled before the wait
    // ends; a line among them leaves the line event set for the next wait.
    void OnTimeout()
    {
        if (notifier_ && notifier_->isEnabled()) {
            pollfd p{static_cast<int>(notifier_->socket()), POLLIN, 0};
            if (::poll(&p, 1, 0) > 0)
                subject_.ReceiveNow();
        }
        Finish(WAIT_TIMEOUT);
    }

    // Bytes handled after the time ran out (a handler held the loop) end the wait as a time-out
    // and leave the line event set for the next wait.
    void OnReceive()
    {
        if (result_ >= 0)
            return;
        switch (subject_.ReceiveNow()) {
        case WaitSubject::ReceiveResult::Ok:
            break;
        case WaitSubject::ReceiveResult::Dead:
            notifier_->setEnabled(false);
            break;
        case WaitSubject::ReceiveResult::Overflow:
            Finish(WAIT_TIMEOUT);
            return;
        }
        if (Clock::now() >= deadline_) {
            Finish(WAIT_TIMEOUT);
            return;
        }
        if (flag_ && *flag_) {
            *flag_ = false;
            Restart();
        }
        if (subject_.TakeLineEvent())
            Finish(WAIT_OBJECT_0);
    }

    WaitSubject &subject_;
    const int timeoutMs_;
    bool *flag_;
    QEventLoop loop_;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    Clock::time_point deadline_;
    int result_ = -1;
};

} // namespace

int MeterEventWait::Wait(WaitSubject &subject, int timeoutMs, bool *flag)
{
    if (timeoutMs <= 0)
        return WAIT_TIMEOUT;
    if (flag)
        *flag = false;
    if (subject.TakeLineEvent())
        return WAIT_OBJECT_0;
    NestedWait wait(subject, timeoutMs, flag);
    return wait.Run();
}

} // namespace vmk
