// A library download of a meter with many readings, through a simulated meter that sends at the
// rate of a 9600 baud line. Prints the time from loading the library in meter-host to its done
// message against the time the line needs for the bytes exchanged (goal: at most 1.05).

#include "plugin/library_rig.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vmk;
using namespace vmk::test;

constexpr int kReadings = 400;
// A 9600 baud line with one start and one stop bit.
constexpr double kLineBytesPerSecond = 960.0;

} // namespace

int main()
{
    LibraryRig rig;
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    sim::MeterState state;
    state.meterId = "BENCH";
    for (int i = 0; i < kReadings; ++i)
        state.records.push_back(RecordOf(Zarnik(), sim::Reading{3, 1 + i % 28, 9, i % 24, i % 60, 80 + i % 300, 1, 0}));
    const int meter = rig.Attach(1, Zarnik(), state);
    rig.sim.SetPacing(true);

    const auto start = std::chrono::steady_clock::now();
    const HostRun run = rig.RunHost(Zarnik(), {"GetMeterData"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.ExitCode != 0 || run.Messages.empty() || run.Messages.back() != DoneMsg(0, 1)) {
        std::fprintf(stderr, "download failed:\n%s\n", run.Output.c_str());
        return 1;
    }

    size_t received = 0;
    for (const std::string &frame : rig.sim.Frames(meter))
        received += frame.size();
    const size_t sent = rig.sim.BytesSent(meter);
    const double lineSeconds = static_cast<double>(received + sent) / kLineBytesPerSecond;
    std::printf("download: %d readings, %zu bytes exchanged, %.2f s against %.2f s of line time, "
                "ratio %.3f (goal <= 1.05)\n",
                kReadings, received + sent, seconds, lineSeconds, seconds / lineSeconds);
    return 0;
}
