#pragma once

// Simulated meters on pseudo-terminals, served by a background thread: a driver opens the
// terminal's device (through a COM<n> link in a ports folder) as if a meter were attached.

#include "sim_meter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vmk::sim {

class MeterSimulator {
public:
    MeterSimulator();
    ~MeterSimulator();
    MeterSimulator(const MeterSimulator &) = delete;
    MeterSimulator &operator=(const MeterSimulator &) = delete;

    // Attaches a meter on a new pseudo-terminal; returns its number.
    int AddMeter(MeterState state);
    // The device a driver opens (/dev/pts/N).
    std::string DevicePath(int meter) const;
    // Makes portsDir/COM<comNumber> a link to the meter's device.
    void LinkPort(const std::string &portsDir, int comNumber, int meter) const;

    void AddFault(int meter, Fault fault);
    // Sends at 960 bytes a second, as a 9600 baud line does, instead of at once.
    void SetPacing(bool realLineRate);

    MeterState State(int meter) const;
    void SetState(int meter, MeterState state);
    // Every frame the meter received so far.
    std::vector<std::string> Frames(int meter) const;
    // Bytes the meter has written to its line so far.
    size_t BytesSent(int meter) const;
    // Waits until the meter has received count frames; false after timeoutMs.
    bool WaitForFrames(int meter, size_t count, int timeoutMs) const;
    // Waits until the meter has started count replies and written every byte it has queued.
    bool WaitForRepliesSent(int meter, size_t count, int timeoutMs) const;

private:
    struct Pending {
        std::string bytes;
        int delayMs = 0;
    };
    struct Line {
        std::unique_ptr<SimMeter> meter;
        int master = -1;
        int slave = -1; // held open so the line never hangs up and keeps its raw settings
        std::string device;
        std::deque<Pending> out;
        size_t offset = 0; // bytes of out.front() written
        size_t sent = 0;   // bytes written in all
        std::chrono::steady_clock::time_point due;
    };

    void Run();
    void Wake();
    int PollTimeoutMs() const;
    void ReadFrom(Line &line);
    void WriteTo(Line &line);
    void Queue(Line &line, std::vector<Chunk> chunks);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::unique_ptr<Line>> lines_;
    bool pacing_ = false;
    std::atomic<bool> stop_{false};
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace vmk::sim
