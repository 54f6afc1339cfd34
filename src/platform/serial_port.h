#pragma once

// A serial port COM<n> (see paths::ComPortPath): raw 9600 baud 8N1, held exclusively with flock,
// both buffers flushed after opening. Also works on a pseudo-terminal. The ports folder must be
// the user's own and closed to others (see OpenOwnFolder): a folder another user made or may
// change could link COM<n> to a meter of theirs, so no port is opened through it.

#include <string>

namespace vmk {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // False (and closed) for port <= 0, a missing device, a port another process holds, a
    // device that refuses the line settings, or a ports folder that is not the user's own.
    bool Open(int portNumber);
    // Opens a device path directly (tests and tools).
    bool OpenPath(const std::string &devicePath);
    // After a failed open: the user may not open the device (on most systems, not a member of
    // the "dialout" group), as opposed to a missing or busy port.
    bool OpenDenied() const { return denied_; }
    // After a failed Open: why the ports folder was refused (naming it); empty otherwise.
    const std::string &FolderRefusal() const { return refusal_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int PortNumber() const { return port_; }
    int Fd() const { return fd_; }
    // Writes all bytes; false on an error.
    bool Write(const std::string &bytes);
    // Bytes waiting to be read now.
    int BytesAvailable() const;
    // Reads whatever is waiting without blocking (may be empty).
    std::string ReadAvailable();
    // Waits up to timeoutMs for input; true when bytes are waiting.
    bool WaitReadable(int timeoutMs) const;

private:
    bool Adopt(int fd);

    int fd_ = -1;
    int port_ = 0;
    bool denied_ = false;
    std::string refusal_;
};

// Why the ports folder (paths::PortsFolder) is not used; empty when it is the user's own or missing.
std::string PortsFolderRefusal();

} // namespace vmk
