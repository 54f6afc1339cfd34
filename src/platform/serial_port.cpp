/*
 * Opens serial port COM<n>, locks it with flock, sets it to raw 9600 baud 8N1, and then exchanges
 * bytes through a non-blocking descriptor. Open checks the ports folder first. It opens the port's
 * name relative to the descriptor of that checked folder, or opens the plain path when there is no
 * folder. Both routes end in Adopt, which locks the device, sets the line and flushes it before
 * storing the descriptor. Reads return at once, and Write waits with poll only while the output
 * buffer is full.
 */
#include "platform/serial_port.h"
#include "platform/app_paths.h"
#include "platform/own_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vmk {

namespace {

// A write that makes no progress for this long counts as failed (9600 baud empties a full
// buffer of a few kilobytes in a few seconds).
constexpr int kWriteStallMs = 5000;

// O_NONBLOCK keeps open from waiting for the modem lines and makes read and write return at once;
// O_NOCTTY keeps the port from becoming the process's controlling terminal.
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

bool SetLine(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // With both zero and O_NONBLOCK, read returns whatever is waiting, possibly nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B9600) != 0 || cfsetospeed(&tio, B9600) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(int portNumber)
{
    Close();
    denied_ = false;
    refusal_.clear();
    const std::string path = paths::ComPortPath(portNumber);
    if (path.empty())
        return false;
    const std::string folder = paths::PortsFolder();
    const int dir = OpenOwnFolder(folder, &refusal_);
    // Only a refused folder stops here; when the folder is missing, refusal_ stays empty and the
    // path is opened directly.
    if (dir < 0 && !refusal_.empty())
        return false;
    // Without the folder COM<n> is the system's own device.
    const bool inFolder = path.compare(0, folder.size() + 1, folder + "/") == 0;
    if (dir < 0 || !inFolder) {
        if (dir >= 0)
            close(dir);
        if (!OpenPath(path))
            return false;
        port_ = portNumber;
        return true;
    }
    // The link is opened in the folder that was checked, not through its path again.
    const int fd = openat(dir, path.c_str() + folder.size() + 1, kOpenFlags);
    // close(dir) may change errno, and Adopt reads errno to tell a denied open from a missing
    // device.
    const int error = errno;
    close(dir);
    errno = error;
    if (!Adopt(fd))
        return false;
    port_ = portNumber;
    return true;
}

bool SerialPort::OpenPath(const std::string &devicePath)
{
    Close();
    denied_ = false;
    return Adopt(open(devicePath.c_str(), kOpenFlags));
}

bool SerialPort::Adopt(int fd)
{
    if (fd < 0) {
        // Only permission errors set denied_; a missing device (ENOENT) leaves it false.
        denied_ = errno == EACCES || errno == EPERM;
        return false;
    }
    // The lock belongs to the device, so COM<n> and the device's own path exclude each other.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !SetLine(fd)) {
        close(fd);
        return false;
    }
    // Discards bytes received or queued before this process held the port.
    tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    return true;
}

void SerialPort::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    port_ = 0;
}

bool SerialPort::Write(const std::string &bytes)
{
    if (fd_ < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full buffer (EAGAIN) or a zero-byte write falls through to poll.
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        const int rc = poll(&p, 1, kWriteStallMs);
        // No room within kWriteStallMs, or a poll error other than EINTR, fails; after EINTR the
        // write is retried.
        if (rc == 0 || (rc < 0 && errno != EINTR))
            return false;
    }
    return true;
}

int SerialPort::BytesAvailable() const
{
    int n = 0;
    if (fd_ < 0 || ioctl(fd_, FIONREAD, &n) != 0)
        return 0;
    return n;
}

std::string SerialPort::ReadAvailable()
{
    std::string out;
    if (fd_ < 0)
        return out;
    char buf[4096];
    while (true) {
        // Drains until read returns 0 or fails with EAGAIN.
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    return out;
}

bool SerialPort::WaitReadable(int timeoutMs) const
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    int rc;
    do
        rc = poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    // A wake-up with only POLLERR or POLLHUP set returns false.
    return rc > 0 && (p.revents & POLLIN);
}

std::string PortsFolderRefusal()
{
    std::string why;
    // OpenOwnFolder leaves why untouched unless the folder is refused, so a missing folder gives
    // an empty result.
    const int dir = OpenOwnFolder(paths::PortsFolder(), &why);
    if (dir >= 0)
        close(dir);
    return why;
}

} // namespace vmk
