// meter-sim: simulated meters on pseudo-terminals, linked as COM<n> in the ports folder, until
// interrupted.
//
//   meter-sim [--ports-dir DIR] [--pace] [--awake] COM<n>:<C|E|DG>[:<meter ID>[:<records>]]...

#include "meter_simulator.h"
#include "platform/app_paths.h"
#include "platform/own_folder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written only by OnSignal. volatile sig_atomic_t makes the handler's write safe to read in the
// wait loop.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int)
{
    gStop = 1;
}

// The COM number and the starting state of one meter given on the command line.
struct MeterArg {
    int com = 0;
    vmk::sim::MeterState state;
};

// getline drops a trailing empty part, so "COM1:C:" gives {"COM1","C"}. An inner empty part is
// kept, so "COM1:C::5" gives an empty meter ID.
std::vector<std::string> SplitColon(const std::string &s)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    return parts;
}

// For example, "COM3:E:ABC:5" gives com 3, family E, meter ID "ABC" and 5 records.
bool ParseMeter(const std::string &arg, MeterArg &out)
{
    const std::vector<std::string> p = SplitColon(arg);
    if (p.size() < 2 || p[0].rfind("COM", 0) != 0)
        return false;
    // A non-numeric or missing number after "COM" yields 0, which the final check refuses.
    out.com = std::atoi(p[0].c_str() + 3);
    if (p[1] == "C")
        out.state.family = vmk::sim::Family::C;
    else if (p[1] == "E")
        out.state.family = vmk::sim::Family::E;
    else if (p[1] == "DG")
        out.state.family = vmk::sim::Family::DG;
    else
        return false;
    if (p.size() > 2)
        out.state.meterId = p[2];
    // The count defaults to 10. A zero, negative or non-numeric count gives no records.
    const int records = p.size() > 3 ? std::atoi(p[3].c_str()) : 10;
    for (int i = 0; i < records; ++i) {
        // Values cycle with i so the records differ. i=0 gives {1,1,10,7,0,70,1,0}, and i=13 gives
        // {2,14,10,20,31,301,1,0}.
        const vmk::sim::Reading r{1 + i % 12, 1 + i % 28, 10, 7 + i % 14, (i * 7) % 60, 70 + (i * 37) % 250, 1, 0};
        out.state.records.push_back(vmk::sim::RecordFor(out.state.family, r));
    }
    return out.com > 0;
}

constexpr const char *kUsage =
    "usage: meter-sim [--ports-dir DIR] [--pace] [--awake] COM<n>:<C|E|DG>[:<meter ID>[:<records>]]...\n"
    "Simulates meters on pseudo-terminals, each linked as COM<n> in the ports folder\n"
    "($VMK_PORTS_DIR, else ~/.local/share/VorlenDMS/ports), until interrupted. The folder must be\n"
    "yours alone (a missing one is made with mode 0700): the program and the meter libraries open\n"
    "no port through a folder that another user made or may change.\n";

// The program opens ports only through a folder of the user's alone, so meters are linked into
// no other: a missing folder is made private, and one that is not the user's alone is refused.
bool PreparePortsFolder(const std::string &dir)
{
    // Failures to make the parent folders or the folder itself are ignored. OwnFolderRefusal then
    // judges whatever is there, and any refusal text stops the program.
    const std::filesystem::path folder(dir);
    std::error_code ec;
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(dir.c_str(), 0700);
    const std::string refusal = vmk::OwnFolderRefusal(dir);
    if (refusal.empty())
        return true;
    std::cerr << "meter-sim: the ports folder cannot be used: " << refusal << '\n';
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The default folder; --ports-dir replaces it.
    std::string portsDir = vmk::paths::PortsFolder();
    bool pace = false, awake = false;
    std::vector<MeterArg> meters;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A fresh MeterArg per argument, so a failed parse leaves nothing behind.
        MeterArg m;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // "--ports-dir" as the last argument falls through to ParseMeter, fails, and is reported
        // as unknown.
        if (arg == "--ports-dir" && i + 1 < argc)
            portsDir = argv[++i];
        else if (arg == "--pace")
            pace = true;
        else if (arg == "--awake")
            awake = true;
        else if (ParseMeter(arg, m))
            meters.push_back(m);
        else {
            std::cerr << "meter-sim: unknown argument " << arg << '\n' << kUsage;
            return 2;
        }
    }
    if (meters.empty()) {
        std::cerr << "meter-sim: no meter given\n";
        return 2;
    }
    // --awake applies to every meter, wherever it appears on the line.
    for (MeterArg &m : meters)
        m.state.awakeAfterShutdown = awake;
    // The folder is checked before any pseudo-terminal is made.
    if (!PreparePortsFolder(portsDir))
        return 1;
    vmk::sim::MeterSimulator sim;
    sim.SetPacing(pace);
    std::vector<std::string> links;
    for (const MeterArg &m : meters) {
        const int id = sim.AddMeter(m.state);
        // An existing COM link is replaced. Two meters given the same COM number leave the link
        // pointing at the later one.
        sim.LinkPort(portsDir, m.com, id);
        links.push_back(portsDir + "/COM" + std::to_string(m.com));
        // std::endl flushes, so a script reading stdout sees each link as soon as it exists.
        std::cout << links.back() << " -> " << sim.DevicePath(id) << " (" << m.state.meterId << ", "
                  << m.state.records.size() << " records)" << std::endl;
    }
    // The stop signals stay blocked except inside sigsuspend, so that one arriving between the
    // test and the wait cannot be missed.
    sigset_t stopSignals, waiting;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, &waiting);
    // The handlers are installed while both signals are blocked, so none is delivered before the
    // loop waits.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGTERM);
    // sigsuspend unblocks the two signals only while waiting. It returns after a handler has run.
    while (!gStop)
        sigsuspend(&waiting);
    // Links are removed with errors ignored. The simulator's destructor then closes the terminals
    // on return.
    for (const std::string &link : links) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
    }
    return 0;
}
