/*
 * Implements the library-side wait with poll(). It alternates between testing the line event and
 * polling the subject's descriptor, and lets ReceiveNow handle the bytes until a line completes,
 * the deadline passes or a line overflows. An activity flag, when given, restarts the deadline
 * whenever it is found set.
 */
#include "meters/meter_wait.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>

namespace vmk {

bool DataArrived = false;

int PollMeterWait::Wait(WaitSubject &subject, int timeoutMs, bool *flag)
{
    using Clock = std::chrono::steady_clock;
    if (timeoutMs <= 0)
        return WAIT_TIMEOUT;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool watching = true;
    for (;;) {
        if (flag && *flag) {
            *flag = false;
            deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        }
        if (subject.TakeLineEvent())
            return WAIT_OBJECT_0;
        // Rounded up, so 0.4 ms still left polls for 1 ms instead of ending the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return WAIT_TIMEOUT;
        const int fd = watching ? subject.ReceiveFd() : -1;
        if (fd < 0) {
            // Without a descriptor, or after the port failed, only the flag and the line event
            // remain; they are checked again once the deadline arrives.
            std::this_thread::sleep_until(deadline);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        // A poll failure other than an interrupt stops the use of the descriptor for the rest of
        // this wait.
        if (ready < 0 && errno != EINTR)
            watching = false;
        if (ready <= 0)
            continue;
        switch (subject.ReceiveNow()) {
        case WaitSubject::ReceiveResult::Ok:
            break;
        case WaitSubject::ReceiveResult::Dead:
            watching = false;
            break;
        case WaitSubject::ReceiveResult::Overflow:
            return WAIT_TIMEOUT;
        }
        // Bytes handled after the time ran out end the wait as a time-out; a line among them
        // leaves the line event set for the next wait.
        if (Clock::now() >= deadline)
            return WAIT_TIMEOUT;
    }
}

} // namespace vmk
