#pragma once

// A meter driver's surroundings for tests: a program folder with "Dll PlugIn", a log folder, a
// ports folder ($VMK_PORTS_DIR) whose COM<n> links lead to simulated meters, a block of the
// test's own, and a window of this process that records the driver's messages.

#include "meter-sim/meter_simulator.h"
#include "meters/meter_driver.h"
#include "platform/message_endpoint.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vmk::test {

// A message as (number, wParam, lParam), for comparing sequences.
using Msg = std::tuple<uint32_t, int64_t, int64_t>;
inline Msg PortMsg(int64_t port, int64_t ports)
{
    return {WM_METER_PORT_PROGRESS, port, ports};
}
inline Msg ErrorMsg(int64_t code, int64_t port)
{
    return {WM_METER_ERROR, code, port};
}
inline Msg ReadMsg(int64_t received, int64_t total)
{
    return {WM_METER_READ_PROGRESS, received, total};
}
inline Msg DoneMsg(int64_t code, int64_t found)
{
    return {WM_METER_DONE, code, found};
}

class MeterRig {
public:
    MeterRig() : oldPorts_(std::getenv("VMK_PORTS_DIR") ? std::getenv("VMK_PORTS_DIR") : "")
    {
        std::filesystem::create_directories(ProgramFolder() + "Dll PlugIn");
        std::filesystem::create_directories(LogFolder());
        std::filesystem::create_directories(PortsFolder());
        // Ports are opened only through a folder of the user's alone.
        std::filesystem::permissions(PortsFolder(), std::filesystem::perms::owner_all);
        setenv("VMK_PORTS_DIR", PortsFolder().c_str(), 1);
        static uint32_t next = 0x5EED0000;
        wnd_ = ++next;
        RegisterLocalWindow(wnd_, [this](const WinMessage &m) {
            messages_.emplace_back(m.Msg, m.WParam, m.LParam);
            if (onMessage)
                onMessage(m);
        });
    }
    ~MeterRig()
    {
        UnregisterLocalWindow(wnd_);
        if (oldPorts_.empty())
            unsetenv("VMK_PORTS_DIR");
        else
            setenv("VMK_PORTS_DIR", oldPorts_.c_str(), 1);
    }
    MeterRig(const MeterRig &) = delete;
    MeterRig &operator=(const MeterRig &) = delete;

    std::string ProgramFolder() const { return dir_.file("program/"); }
    std::string LogFolder() const { return dir_.file("logs/"); }
    std::string PortsFolder() const { return dir_.file("ports"); }

    // Writes the model's settings file: a [METER] section with the given key=value lines.
    void WriteSettings(const MeterModel &model, const std::string &lines) const
    {
        WriteTextFile(ProgramFolder() + "Dll PlugIn/" + model.FileBaseName + ".ini", "[METER]\r\n" + lines);
    }

    // A meter at COM<com>; returns its number in the simulator.
    int Attach(int com, sim::MeterState state)
    {
        const int meter = sim.AddMeter(std::move(state));
        sim.LinkPort(PortsFolder(), com, meter);
        return meter;
    }
    // A port that opens but never answers.
    int AttachSilent(int com)
    {
        const int meter = Attach(com, sim::MeterState{});
        sim.AddFault(meter, sim::Fault(sim::FaultKind::Silence));
        return meter;
    }

    MeterDriverOptions Options(int replyWaitMs = 3000) const
    {
        MeterDriverOptions o;
        o.ProgramFolder = ProgramFolder();
        o.LogFolder = LogFolder();
        o.ReplyWaitMs = replyWaitMs;
        o.Block = block;
        return o;
    }

    uint32_t Wnd() const { return wnd_; }
    const std::vector<Msg> &Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

    std::string LogBytes(const MeterModel &model) const
    {
        return ReadTextFile(LogFolder() + model.FileBaseName + ".log");
    }
    // The log's lines without their time stamps ("YYYY-MM-DD hh:mm:ss:zzz ").
    std::vector<std::string> LogTexts(const MeterModel &model) const
    {
        std::vector<std::string> texts;
        const std::string log = LogBytes(model);
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find("\r\n", at);
            if (end == std::string::npos)
                end = log.size();
            const std::string line = log.substr(at, end - at);
            texts.push_back(line.size() >= 24 ? line.substr(24) : line);
            at = end + 2;
        }
        return texts;
    }

    std::shared_ptr<LocalMeterBlock> block = std::make_shared<LocalMeterBlock>(1);
    std::function<void(const WinMessage &)> onMessage;
    sim::MeterSimulator sim;

private:
    TempDir dir_;
    std::string oldPorts_;
    uint32_t wnd_ = 0;
    std::vector<Msg> messages_;
};

// The meter's part of a block item's text field (up to its first zero byte).
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return std::string(field, n);
}

} // namespace vmk::test
