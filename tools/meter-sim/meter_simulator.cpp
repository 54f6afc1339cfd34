/*
 * Serves the simulated meters from one background thread, started in the constructor. Each pass
 * polls a wake pipe and every line's pseudo-terminal master, feeds the bytes read to that line's
 * SimMeter, and writes the chunks it replies with, each piece after its delay. All line state is
 * guarded by mutex_, which the thread holds except while polling. Methods that change what the
 * thread must watch write to the wake pipe so a blocked poll starts over. Waiters block on
 * changed_, which is notified after every pass. The destructor stops and joins the thread before
 * closing any descriptor.
 */
#include "meter_simulator.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace vmk::sim {

namespace {

using Clock = std::chrono::steady_clock;

// A 9600 baud line with one start and one stop bit carries 960 bytes a second: 24 in 25 ms.
constexpr size_t kPacedBytes = 24;
constexpr int kPacedDelayMs = 25;

// Raw mode keeps echo, line editing and CR/LF translation from changing frames. If the attributes
// cannot be read, the line is left as it is.
void MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
}

} // namespace

MeterSimulator::MeterSimulator()
{
    // A nonblocking pipe means Wake never blocks and the drain loop ends once the pipe is empty.
    if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("meter simulator: no pipe");
    // Started last, once the pipe exists.
    thread_ = std::thread([this] { Run(); });
}

MeterSimulator::~MeterSimulator()
{
    // stop_ is set before waking, so the woken thread sees it and leaves its loop.
    stop_ = true;
    Wake();
    // Joined before any close, so the thread never polls a closed descriptor.
    thread_.join();
    for (auto &line : lines_) {
        ::close(line->slave);
        ::close(line->master);
    }
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

int MeterSimulator::AddMeter(MeterState state)
{
    // The line is built outside the lock; only adding it to lines_ is locked.
    auto line = std::make_unique<Line>();
    // Nonblocking, so the read and write loops end on EAGAIN instead of stalling the thread.
    line->master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (line->master < 0 || grantpt(line->master) != 0 || unlockpt(line->master) != 0 ||
        ptsname_r(line->master, name, sizeof name) != 0)
        throw std::runtime_error("meter simulator: no pseudo-terminal");
    line->device = name;
    line->slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line->slave < 0)
        throw std::runtime_error("meter simulator: cannot open " + line->device);
    MakeRaw(line->slave);
    line->meter = std::make_unique<SimMeter>(std::move(state));
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    Wake();
    // lines_ only grows, so this index stays valid as the meter's number for every other method.
    return static_cast<int>(lines_.size()) - 1;
}

std::string MeterSimulator::DevicePath(int meter) const
{
    std::lock_guard lock(mutex_);
    // at() throws std::out_of_range for an unknown meter number.
    return lines_.at(meter)->device;
}

void MeterSimulator::LinkPort(const std::string &portsDir, int comNumber, int meter) const
{
    const std::string link = portsDir + "/COM" + std::to_string(comNumber);
    std::error_code ec;
    // create_symlink fails when the path exists, so any old link is removed first. A failure to
    // create the link throws.
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(DevicePath(meter), link);
}

void MeterSimulator::AddFault(int meter, Fault fault)
{
    std::lock_guard lock(mutex_);
    lines_.at(meter)->meter->AddFault(std::move(fault));
}

void MeterSimulator::SetPacing(bool realLineRate)
{
    std::lock_guard lock(mutex_);
    pacing_ = realLineRate;
}

MeterState MeterSimulator::State(int meter) const
{
    std::lock_guard lock(mutex_);
    return lines_.at(meter)->meter->State();
}

void MeterSimulator::SetState(int meter, MeterState state)
{
    std::lock_guard lock(mutex_);
    lines_.at(meter)->meter->State() = std::move(state);
}

std::vector<std::string> MeterSimulator::Frames(int meter) const
{
    std::lock_guard lock(mutex_);
    return lines_.at(meter)->meter->Frames();
}

size_t MeterSimulator::BytesSent(int meter) const
{
    std::lock_guard lock(mutex_);
    return lines_.at(meter)->sent;
}

bool MeterSimulator::WaitForFrames(int meter, size_t count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    // The predicate is tested under the lock before waiting and after each notify. Run notifies
    // once per pass.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return lines_.at(meter)->meter->Frames().size() >= count; });
}

bool MeterSimulator::WaitForRepliesSent(int meter, size_t count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const Line &line = *lines_.at(meter);
        // Both must hold. With count 1 reached but bytes still queued, the wait goes on.
        return line.meter->Replies() >= count && line.out.empty();
    });
}

void MeterSimulator::Wake()
{
    const char c = 1;
    // One byte is enough to end a poll. If the pipe is full, a wake is already pending, so the
    // result is ignored.
    [[maybe_unused]] const ssize_t n = ::write(wakeFds_[1], &c, 1);
}

// Returns -1, meaning wait without limit, when no queued piece is due later. Due pieces are
// skipped because Run polls their lines for POLLOUT. A piece due in 12.3 ms gives 13: rounding up
// keeps poll from waking early and spinning.
int MeterSimulator::PollTimeoutMs() const
{
    int timeout = -1;
    const auto now = Clock::now();
    for (const auto &line : lines_) {
        if (line->out.empty() || line->due <= now)
            continue;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(line->due - now).count();
        if (timeout < 0 || ms < timeout)
            timeout = static_cast<int>(ms);
    }
    return timeout;
}

void MeterSimulator::Run()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // fds[i] matches lines_[i - 1]. A line added during poll is not in fds and is picked up on
        // the next pass.
        std::vector<pollfd> fds{{wakeFds_[0], POLLIN, 0}};
        const auto now = Clock::now();
        for (const auto &line : lines_) {
            const bool sending = !line->out.empty() && line->due <= now;
            fds.push_back({line->master, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0});
        }
        const int timeout = PollTimeoutMs();
        // Unlocked while polling so the public methods can run meanwhile.
        lock.unlock();
        ::poll(fds.data(), fds.size(), timeout);
        lock.lock();
        char drain[64];
        // Empties the pipe so a past wake does not end the next poll at once.
        while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            Line &line = *lines_[i - 1];
            if (fds[i].revents & POLLIN)
                ReadFrom(line);
            // Called for every line, not only on POLLOUT, because a piece may have come due while
            // poll was waiting out its timeout.
            WriteTo(line);
        }
        changed_.notify_all();
    }
}

// Reads until the master has nothing more (EAGAIN) or reports end or error.
void MeterSimulator::ReadFrom(Line &line)
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(line.master, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        std::vector<Chunk> reply = line.meter->Receive(std::string(buf, static_cast<size_t>(n)));
        if (!reply.empty())
            Queue(line, std::move(reply));
    }
}

// A new reply replaces whatever the meter had still to send.
void MeterSimulator::Queue(Line &line, std::vector<Chunk> chunks)
{
    // A partly written front piece is dropped too, so offset restarts at 0.
    line.out.clear();
    line.offset = 0;
    for (Chunk &c : chunks) {
        if (!pacing_) {
            line.out.push_back({std::move(c.bytes), c.delayMs});
            continue;
        }
        // A 50-byte chunk with delay 100 becomes pieces of 24, 24 and 2 bytes with delays 100, 25
        // and 25.
        for (size_t at = 0; at < c.bytes.size(); at += kPacedBytes)
            line.out.push_back({c.bytes.substr(at, kPacedBytes), at == 0 ? c.delayMs : kPacedDelayMs});
    }
    if (!line.out.empty())
        line.due = Clock::now() + std::chrono::milliseconds(line.out.front().delayMs);
}

void MeterSimulator::WriteTo(Line &line)
{
    // Sends every piece that is due in this pass. A following piece with delay 0 goes out at once.
    while (!line.out.empty() && line.due <= Clock::now()) {
        const std::string &bytes = line.out.front().bytes;
        if (line.offset < bytes.size()) {
            const ssize_t n = ::write(line.master, bytes.data() + line.offset, bytes.size() - line.offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the line is full: go on when it can take more
            line.offset += static_cast<size_t>(n);
            line.sent += static_cast<size_t>(n);
            // After a partial write, the loop tries again. A full line then returns at the next
            // write.
            if (line.offset < bytes.size())
                continue;
        }
        line.out.pop_front();
        line.offset = 0;
        if (!line.out.empty())
            line.due = Clock::now() + std::chrono::milliseconds(line.out.front().delayMs);
    }
}

} // namespace vmk::sim
