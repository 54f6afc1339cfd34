/*
 * Adapts the platform serial port to MeterPort; reading drains what is already waiting without
 * ever blocking.
 */
#include "meters/meter_port.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace vmk {

bool SerialMeterPort::Open(int portNumber)
{
    port_.Close();
    return port_.Open(portNumber);
}

MeterPort::ReadStatus SerialMeterPort::ReadAvailable(std::string &bytes)
{
    const int fd = port_.Fd();
    if (fd < 0)
        return ReadStatus::Dead;
    // A meter that never stops sending still gets its bytes handled between reads.
    constexpr size_t kMostPerCall = 64 * 1024;
    char buf[4096];
    // The cap is checked before each read, so one call can take up to 4095 bytes beyond 64 KiB.
    for (size_t taken = 0; taken < kMostPerCall;) {
        pollfd p{fd, POLLIN, 0};
        // With a zero time-out poll only asks whether bytes are waiting. No bytes, or a poll error
        // other than an interrupt, ends the call as Ok.
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ReadStatus::Ok;
        // A hang-up or error with no data means the line is gone; a read of zero bytes counts the
        // same.
        if (!(p.revents & POLLIN))
            return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? ReadStatus::Dead : ReadStatus::Ok;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReadStatus::Dead;
        bytes.append(buf, static_cast<size_t>(n));
        taken += static_cast<size_t>(n);
    }
    return ReadStatus::Ok;
}

} // namespace vmk
