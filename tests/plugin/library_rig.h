#pragma once

// Surroundings for running the meter libraries: a program folder holding a copy of meter-host
// and its "Dll PlugIn" settings, a per-user folder ($XDG_DATA_HOME), a ports folder
// ($VMK_PORTS_DIR) whose COM<n> links lead to simulated meters, and a shared block name of the
// test's own ($VMK_SHM_NAME). The variables are set for the rig's life, so a library loaded in
// this process or in meter-host sees them at attach.

#include "meter-sim/meter_simulator.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace vmk::test {

// A message as (number, wParam, lParam).
using Msg = std::tuple<uint32_t, int64_t, int64_t>;
Msg PortMsg(int64_t port, int64_t ports);
Msg ErrorMsg(int64_t code, int64_t port);
Msg ReadMsg(int64_t received, int64_t total);
Msg DoneMsg(int64_t code, int64_t found);

// One library and what its model sends.
struct LibraryCase {
    const char *Name; // "ZovIdare_VorlenZarnik"
    sim::Family Family;
    const char *Identify;       // identify command
    const char *Data;           // data command
    const char *SetClockPrefix; // ends with one blank
    const char *Version;        // version line of the log
    bool StepLines;             // logs ">>" and the handled replies
    const char *ReplyTimeout;   // log word of a reply that did not come, in GBK
};
void PrintTo(const LibraryCase &library, std::ostream *out);
const LibraryCase &Zarnik();
const LibraryCase &Orvane();
const LibraryCase &Xevo();
std::vector<LibraryCase> AllLibraries();
// $VMK_BIN_DIR/<name>.so
std::string LibraryPath(const LibraryCase &library);

// A meter item as meter-host printed it.
struct HostItem {
    // "TotalRecords=.. ReceivedRecords=.. FieldCount=.. EndRecChar=.. SepRecChar=.."
    std::string Counts;
    std::string MeterID;
    std::string CRCCheck;
    std::string FieldNames;
    std::vector<std::string> Records;
};
struct HostBlock {
    bool Nil = true;
    uint32_t AppHandle = 0;
    int32_t MeterCount = 0;
    std::map<int, HostItem> Items; // the items that are not all zero
};
struct HostCall {
    std::string Call;
    std::optional<HostBlock> Block;
    std::optional<std::string> Value;
    bool Overrun = false;
};
struct HostRun {
    int ExitCode = -1;
    std::string Output;
    std::string Errors; // the host's standard error
    std::vector<HostCall> Calls;
    std::vector<Msg> Messages;
};

class LibraryRig {
public:
    LibraryRig();
    LibraryRig(const LibraryRig &) = delete;
    LibraryRig &operator=(const LibraryRig &) = delete;

    std::string ProgramFolder() const { return dir_.file("program/"); }
    std::string PerUserFolder() const { return dir_.file("user/"); }
    std::string PortsFolder() const { return dir_.file("ports"); }
    std::string LogFile(const LibraryCase &library) const;
    const std::string &ShmName() const { return shmName_; }

    // "Dll PlugIn/<library>.ini" beside the copy of meter-host: a [METER] section with lines.
    void WriteSettings(const LibraryCase &library, const std::string &lines) const;

    // A meter at COM<com> answering in the library's command set; returns its number.
    int Attach(int com, const LibraryCase &library, sim::MeterState state);
    // A port that opens but never answers.
    void AttachSilent(int com);

    // Runs the copy of meter-host on the library with the given calls and reads its output.
    HostRun RunHost(const LibraryCase &library, const std::vector<std::string> &calls) const;

    sim::MeterSimulator sim;

private:
    TempDir dir_;
    std::string shmName_;
    std::optional<ScopedEnv> shmEnv_, userEnv_, portsEnv_;
};

// The record of r in the library's format.
std::string RecordOf(const LibraryCase &library, const sim::Reading &r);

} // namespace vmk::test
