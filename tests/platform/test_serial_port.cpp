/*
 * Tests SerialPort against a pseudo-terminal standing in for the meter: the port opens the slave
 * end, and the test reads and writes the master. The cases cover the raw 9600 8N1 line settings,
 * unchanged passage of every byte value, discarding input that was waiting before open, holding
 * the device exclusively, opening COM<n> through links in the folder named by VMK_PORTS_DIR,
 * refusing a ports folder that others control, and telling a permission failure apart from a
 * missing device.
 */
#include "platform/serial_port.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using vmk::SerialPort;
using vmk::test::ScopedEnv;
using vmk::test::TempDir;

namespace {

constexpr int kGenerousWaitMs = 10000;

// A pseudo-terminal pair: the port opens the slave, the test plays the meter on the master.
class Pty {
public:
    // slave_ stays empty when any step of setting up the pair fails, which the tests check before
    // using the path.
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = ptsname(master_);
    }
    ~Pty()
    {
        if (master_ >= 0)
            close(master_);
    }
    const std::string &SlavePath() const { return slave_; }

    void Send(const std::string &bytes) const
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads from the master until count bytes came or the wait ran out.
    std::string Receive(size_t count) const
    {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousWaitMs);
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[256];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0)
                out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

private:
    int master_ = -1;
    std::string slave_;
};

// Appends whatever is available after each wait and stops early when a wait reports nothing to
// read.
std::string ReadFromPort(SerialPort &port, size_t count)
{
    std::string out;
    while (out.size() < count && port.WaitReadable(kGenerousWaitMs))
        out += port.ReadAvailable();
    return out;
}

// Every byte value, including the ones a terminal would interpret (CR, XON/XOFF, ^C, ^D, NUL).
std::string AllByteValues()
{
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

} // namespace

TEST(SerialPort, RawLineSettingsOnAPseudoTerminal)
{
    Pty pty;
    ASSERT_FALSE(pty.SlavePath().empty());
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(pty.SlavePath()));
    termios tio{};
    ASSERT_EQ(tcgetattr(port.Fd(), &tio), 0);
    // Both directions must run at 9600 baud, with 8 data bits, no parity and one stop bit.
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // Canonical mode, echo, signal keys, XON/XOFF and CR translation are off, so no byte is
    // interpreted or changed.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | ICRNL), 0u);
    // VMIN and VTIME of zero make a read return at once with whatever is waiting, possibly
    // nothing.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST(SerialPort, BytesPassUnchangedBothWays)
{
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(pty.SlavePath()));
    // A freshly opened, idle port reads as empty and is not reported as readable.
    EXPECT_EQ(port.ReadAvailable(), "");
    EXPECT_FALSE(port.WaitReadable(0));

    const std::string bytes = AllByteValues();
    ASSERT_TRUE(port.Write(bytes));
    EXPECT_EQ(pty.Receive(bytes.size()), bytes);

    pty.Send(bytes);
    ASSERT_TRUE(port.WaitReadable(kGenerousWaitMs));
    // BytesAvailable counts waiting input, and it must be back to zero once all 256 bytes have
    // been read.
    EXPECT_GT(port.BytesAvailable(), 0);
    EXPECT_EQ(ReadFromPort(port, bytes.size()), bytes);
    EXPECT_EQ(port.BytesAvailable(), 0);
}

TEST(SerialPort, InputWaitingBeforeOpenIsDiscarded)
{
    Pty pty;
    {
        SerialPort first;
        ASSERT_TRUE(first.OpenPath(pty.SlavePath()));
    }
    // The stale reply is sent while no port is open; the next open must discard it, so only
    // "fresh\r" is read.
    pty.Send("stale reply\r");
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(pty.SlavePath()));
    pty.Send("fresh\r");
    EXPECT_EQ(ReadFromPort(port, 6), "fresh\r");
}

TEST(SerialPort, HeldExclusively)
{
    Pty pty;
    SerialPort first, second;
    ASSERT_TRUE(first.OpenPath(pty.SlavePath()));
    // A second open of the same device fails while the first holds it, and it succeeds once the
    // first is closed.
    EXPECT_FALSE(second.OpenPath(pty.SlavePath()));
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.OpenPath(pty.SlavePath()));
}

TEST(SerialPort, ComNumberThroughThePortsFolder)
{
    Pty pty;
    TempDir ports;
    // COM5 links to the pseudo-terminal, and COM7 links to /dev/null, which is not a terminal.
    ASSERT_EQ(symlink(pty.SlavePath().c_str(), ports.file("COM5").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", ports.file("COM7").c_str()), 0);
    ScopedEnv env("VMK_PORTS_DIR", ports.path());

    SerialPort port;
    ASSERT_TRUE(port.Open(5));
    EXPECT_EQ(port.PortNumber(), 5);
    ASSERT_TRUE(port.Write("\x06"));
    EXPECT_EQ(pty.Receive(1), "\x06");
    SerialPort direct;
    // The exclusive hold belongs to the device, so opening it by its own path fails while COM5 is
    // held.
    EXPECT_FALSE(direct.OpenPath(pty.SlavePath())) << "the link and the device are one port";

    struct Case {
        int port;
        const char *why;
    } refused[] = {
        {0, "port 0"}, {-1, "negative port"}, {6, "no link"}, {7, "not a terminal"}, {5, "in use"},
    };
    for (const Case &c : refused) {
        SerialPort other;
        EXPECT_FALSE(other.Open(c.port)) << c.why;
        EXPECT_FALSE(other.IsOpen()) << c.why;
        // A failed open leaves PortNumber at 0, as it is after Close.
        EXPECT_EQ(other.PortNumber(), 0) << c.why;
    }
    port.Close();
    EXPECT_EQ(port.PortNumber(), 0);
}

// A ports folder another user made, or may change, could link COM<n> to a meter of theirs: no
// port is opened through it, and the refusal names the folder and why.
TEST(SerialPort, APortsFolderNotTheUsersAloneIsRefused)
{
    const struct Case {
        const char *what;
        std::function<bool(const std::string &folder, const std::string &spare)> make;
        const char *reason; // empty: the port opens
    } cases[] = {
        {"private folder", [](const std::string &f, const std::string &) { return mkdir(f.c_str(), 0700) == 0; }, ""},
        {"folder open to others",
         [](const std::string &f, const std::string &) {
             return mkdir(f.c_str(), 0700) == 0 && chmod(f.c_str(), 0777) == 0;
         },
         "is open to other users (mode 777)"},
        {"folder of another user",
         [](const std::string &f, const std::string &) {
             return geteuid() == 0 && mkdir(f.c_str(), 0700) == 0 && chown(f.c_str(), 65534, 65534) == 0;
         },
         "belongs to another user (owner uid 65534)"},
        {"link to a folder",
         [](const std::string &f, const std::string &spare) {
             return mkdir(spare.c_str(), 0700) == 0 && symlink(spare.c_str(), f.c_str()) == 0;
         },
         "is a symbolic link"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pty pty;
        TempDir dir;
        const std::string folder = dir.file("ports");
        if (!c.make(folder, dir.file("spare"))) {
            skipped = true; // giving a folder away needs the superuser
            continue;
        }
        // Every case gets the same valid COM5 link, so only the folder check can cause a refusal.
        ASSERT_EQ(symlink(pty.SlavePath().c_str(), (folder + "/COM5").c_str()), 0);
        ScopedEnv env("VMK_PORTS_DIR", folder);
        SerialPort port;
        if (*c.reason == '\0') {
            EXPECT_TRUE(port.Open(5));
            EXPECT_EQ(port.FolderRefusal(), "");
            EXPECT_EQ(vmk::PortsFolderRefusal(), "");
            continue;
        }
        EXPECT_FALSE(port.Open(5));
        EXPECT_FALSE(port.IsOpen());
        // A folder refusal is not reported as a permission denial on the device.
        EXPECT_FALSE(port.OpenDenied());
        EXPECT_NE(port.FolderRefusal().find(folder + " " + c.reason), std::string::npos) << port.FolderRefusal();
        EXPECT_EQ(vmk::PortsFolderRefusal(), port.FolderRefusal());
        SerialPort meterSide;
        // The pseudo-terminal can still be opened, proving the refused Open never took the device.
        EXPECT_TRUE(meterSide.OpenPath(pty.SlavePath())) << "the refused port was never taken";
    }
    if (skipped)
        GTEST_SKIP() << "the case of another user's folder needs the superuser to give it away";
}

TEST(SerialPort, ADeviceTheUserMayNotOpenIsToldApartFromAMissingOne)
{
    Pty pty;
    SerialPort port;
    EXPECT_FALSE(port.OpenPath("/nonexistent/tty"));
    // A device that does not exist fails without being reported as denied.
    EXPECT_FALSE(port.OpenDenied());
    ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0600), 0);
    if (geteuid() != 0) {
        // Mode 0 makes the device unreadable for an ordinary user, so the open fails and is
        // reported as denied.
        ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0), 0);
        EXPECT_FALSE(port.OpenPath(pty.SlavePath()));
        EXPECT_TRUE(port.OpenDenied());
        return;
    }
    // The superuser opens everything: a child that gives up its rights tries instead.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        SerialPort denied;
        _exit(!denied.OpenPath(pty.SlavePath()) && denied.OpenDenied() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
