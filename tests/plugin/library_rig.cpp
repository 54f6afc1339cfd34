/*
 * Builds the rig for running the meter libraries under meter-host: message tuples for
 * expectations, the three library cases, the folders and environment that a rig sets up, and
 * simulated meters on its ports. RunHost starts the copied meter-host with the library and the
 * call words as arguments. It then collects its exit code, standard output and standard error, and
 * turns each output line into call, value, buffer, block, item and message records. Item lines
 * attach to the block of the most recent call, so their order in the output matters.
 */
#include "library_rig.h"

#include "platform/window_messages.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so meter-host inherits the variables the rig set with ScopedEnv.
extern char **environ;

namespace vmk::test {

namespace fs = std::filesystem;

// Each helper puts its two arguments into wParam and lParam in order; PortMsg(2, 5), for example,
// gives {WM_METER_PORT_PROGRESS, 2, 5}.
Msg PortMsg(int64_t port, int64_t ports)
{
    return {WM_METER_PORT_PROGRESS, port, ports};
}
Msg ErrorMsg(int64_t code, int64_t port)
{
    return {WM_METER_ERROR, code, port};
}
Msg ReadMsg(int64_t received, int64_t total)
{
    return {WM_METER_READ_PROGRESS, received, total};
}
Msg DoneMsg(int64_t code, int64_t found)
{
    return {WM_METER_DONE, code, found};
}

// Lets googletest print a case by its library name in test names and failure messages.
void PrintTo(const LibraryCase &library, std::ostream *out)
{
    *out << library.Name;
}

namespace {
constexpr char kTimeout[] = "\xB3\xAC\xCA\xB1";                       // 超时
constexpr char kAcceptTimeout[] = "\xBD\xD3\xCA\xDC\xB3\xAC\xCA\xB1"; // 接受超时
} // namespace

// Function-local statics build each case once and keep the returned references valid; AllLibraries
// returns copies of them.
const LibraryCase &Zarnik()
{
    static const LibraryCase c{"ZovIdare_VorlenZarnik", sim::Family::E, "&EB",         "&EZ", "&EC ",
                               "Dll Version: 1.5",      true,           kAcceptTimeout};
    return c;
}

const LibraryCase &Orvane()
{
    static const LibraryCase c{"ZovIdare_VorlenOrvane", sim::Family::DG, "&DB", "&GZ", "&DC ", "Dll Version: 1.4", true,
                               kAcceptTimeout};
    return c;
}

const LibraryCase &Xevo()
{
    static const LibraryCase c{"ZovIdare_VorlenXevo", sim::Family::C, "&CB",   "&AZ", "&AC ",
                               "Dll Version: 1.6",    false,          kTimeout};
    return c;
}

std::vector<LibraryCase> AllLibraries()
{
    return {Zarnik(), Orvane(), Xevo()};
}

namespace {

// Where the build puts every binary, this test program included.
std::string BinDir()
{
    // A non-empty VMK_BIN_DIR wins; otherwise the folder of the running test program, read through
    // /proc/self/exe, is used.
    if (const char *bin = std::getenv("VMK_BIN_DIR"); bin && *bin)
        return std::string(bin) + "/";
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// The text of a quoted field as meter-host wrote it, its escapes undone.
std::string Unquote(const std::string &quoted)
{
    std::string text;
    // The first and last characters are the quotes and are skipped. \r, \n and \t become control
    // characters, \xHH becomes one byte from two hex digits, and any other escaped character is
    // kept as it is; for example "a\x41" gives aA.
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            text += quoted[i];
            continue;
        }
        const char c = quoted[++i];
        switch (c) {
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'x':
            text += static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        default:
            text += c;
        }
    }
    return text;
}

uint32_t MessageNumber(const std::string &name)
{
    if (name == "WM_METER_READ_PROGRESS")
        return WM_METER_READ_PROGRESS;
    if (name == "WM_METER_ERROR")
        return WM_METER_ERROR;
    if (name == "WM_METER_DONE")
        return WM_METER_DONE;
    if (name == "WM_METER_PORT_PROGRESS")
        return WM_METER_PORT_PROGRESS;
    // Names not listed are read as hex, so "40A" gives 0x40A; text that is neither throws from
    // stoul.
    return static_cast<uint32_t>(std::stoul(name, nullptr, 16));
}

// "item <k> <what> <rest>"
void ParseItemLine(HostBlock &block, const std::string &line)
{
    std::istringstream in(line);
    std::string word, what;
    int k = 0;
    in >> word >> k >> what;
    std::string rest;
    std::getline(in, rest);
    // With "item 0 MeterID \"M1\"", k is 0, what is MeterID, and rest loses its leading blank to
    // become "\"M1\"".
    if (!rest.empty() && rest.front() == ' ')
        rest.erase(0, 1);
    // operator[] creates the item the first time its number appears, so even a line with an
    // unknown field adds an empty item.
    HostItem &item = block.Items[k];
    if (what.rfind("TotalRecords=", 0) == 0)
        item.Counts = what + " " + rest;
    else if (what == "MeterID")
        item.MeterID = Unquote(rest);
    else if (what == "CRCCheck")
        item.CRCCheck = Unquote(rest);
    else if (what == "FieldNames")
        item.FieldNames = Unquote(rest);
    else if (what == "record")
        item.Records.push_back(Unquote(rest));
}

void ParseLine(HostRun &run, const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "call") {
        // Skips the five characters of "call " so that only the call text remains.
        run.Calls.push_back(HostCall{line.substr(5), std::nullopt, std::nullopt, false});
    } else if (word == "message") {
        std::string name;
        int64_t w = 0, l = 0;
        in >> name >> w >> l;
        run.Messages.emplace_back(MessageNumber(name), w, l);
    } else if (run.Calls.empty()) {
        return;
    } else if (word == "value") {
        // For `value "ab" length 2`, the text between the six characters of "value " and the last
        // " length " is "ab" in quotes, and it unquotes to ab.
        run.Calls.back().Value = Unquote(line.substr(6, line.rfind(" length ") - 6));
    } else if (word == "buffer") {
        run.Calls.back().Overrun = true;
    } else if (word == "block") {
        HostBlock block;
        std::string rest;
        std::getline(in, rest);
        // "block nil" marks a call whose block pointer was null; any other block line holds
        // AppHandle and MeterCount.
        block.Nil = rest == " nil";
        if (!block.Nil)
            std::sscanf(rest.c_str(), " AppHandle=%u MeterCount=%d", &block.AppHandle, &block.MeterCount);
        run.Calls.back().Block = block;
    } else if (word == "item" && run.Calls.back().Block) {
        ParseItemLine(*run.Calls.back().Block, line);
    }
}

} // namespace

std::string LibraryPath(const LibraryCase &library)
{
    return BinDir() + library.Name + ".so";
}

std::string RecordOf(const LibraryCase &library, const sim::Reading &r)
{
    return sim::RecordFor(library.Family, r);
}

LibraryRig::LibraryRig()
{
    static std::atomic<int> counter{0};
    // The pid keeps rigs in separate processes apart, and the atomic counter keeps rigs within one
    // process apart.
    shmName_ = "/vmk-plugin-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    fs::create_directories(ProgramFolder() + "Dll PlugIn");
    fs::create_directories(PerUserFolder() + "VorlenDMS");
    fs::create_directories(PortsFolder());
    // owner_all leaves the ports folder readable, writable and searchable by its owner only.
    fs::permissions(PortsFolder(), fs::perms::owner_all); // ports open only through the user's own
    // meter-host runs from this copy, so the "Dll PlugIn" settings written beside it in
    // ProgramFolder are the ones it uses.
    fs::copy_file(BinDir() + "meter-host", ProgramFolder() + "meter-host");
    // The variables are set only after the folders exist and the name is known; as members they
    // are restored before dir_ is removed.
    shmEnv_.emplace("VMK_SHM_NAME", shmName_);
    userEnv_.emplace("XDG_DATA_HOME", PerUserFolder());
    portsEnv_.emplace("VMK_PORTS_DIR", PortsFolder());
}

std::string LibraryRig::LogFile(const LibraryCase &library) const
{
    return PerUserFolder() + "VorlenDMS/" + library.Name + ".log";
}

void LibraryRig::WriteSettings(const LibraryCase &library, const std::string &lines) const
{
    // The [METER] header ends in CRLF; the caller's lines are written exactly as given.
    WriteTextFile(ProgramFolder() + "Dll PlugIn/" + library.Name + ".ini", "[METER]\r\n" + lines);
}

int LibraryRig::Attach(int com, const LibraryCase &library, sim::MeterState state)
{
    // The meter takes the library's family, whatever the state passed in says, so it answers in
    // that library's command set.
    state.family = library.Family;
    const int meter = sim.AddMeter(std::move(state));
    sim.LinkPort(PortsFolder(), com, meter);
    return meter;
}

void LibraryRig::AttachSilent(int com)
{
    const int meter = sim.AddMeter(sim::MeterState{});
    sim.AddFault(meter, sim::Fault(sim::FaultKind::Silence));
    sim.LinkPort(PortsFolder(), com, meter);
}

HostRun LibraryRig::RunHost(const LibraryCase &library, const std::vector<std::string> &calls) const
{
    const std::string host = ProgramFolder() + "meter-host";
    const std::string outPath = dir_.file("host-output.txt");
    const std::string errPath = dir_.file("host-errors.txt");
    std::vector<std::string> args{host, LibraryPath(library)};
    args.insert(args.end(), calls.begin(), calls.end());
    std::vector<char *> argv;
    // The pointers point into args, which outlives the spawn; posix_spawn needs the list to end in
    // nullptr.
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error go to files in the rig's folder, truncated each run, so
    // every run reads only its own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start meter-host");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    HostRun run;
    // A normal exit gives its status, and death by a signal gives 128 plus the signal number, so
    // SIGKILL gives 137.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Output = ReadTextFile(outPath);
    run.Errors = ReadTextFile(errPath);
    std::istringstream lines(run.Output);
    for (std::string line; std::getline(lines, line);)
        ParseLine(run, line);
    return run;
}

} // namespace vmk::test
