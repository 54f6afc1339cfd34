// Start-up of the program. Prints the median time from starting the built program in a sandbox
// until its shown main window has answered the terminate message and the program has ended,
// against the median time the same takes for a bare Qt Widgets program (vmk-bare-window): a main
// window with a menu bar and a table view, which opens the same encrypted database with the same
// key (readying the processor for the key derivation as the program does), reads one row, is
// shown on the same platform plugin and ends on the same message. The two run alternately in
// pairs, so that a machine's changing load falls on both alike.
//
// Usage: bench_startup [<folder of another build's VMK>]
// With a folder, that build runs in each round as well, so that a change to the start is
// measured with and without it in one run.

#include "mainwindow/frm_main.h"
#include "platform/message_endpoint.h"
#include "platform/message_socket.h"
#include "platform/window_messages.h"
#include "support/bench_measure.h"
#include "vmk_run.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vmk::test::VmkSandbox;

constexpr char kKey[] = "bench-startup-key";
constexpr char kBareClassName[] = "VmkBenchBareWindow";
// Enough pairs that a burst of load on a shared machine moves the medians little.
constexpr int kPairs = 31;

// True once some process has bound the endpoint name.
bool NameIsBound(const std::string &name)
{
    sockaddr_un address{};
    const socklen_t length = vmk::msgsock::ReceiverAddress(name, address);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool bound = length != 0 && fd >= 0 && connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

// Waits for the class name to be bound, posts the terminate message to it and waits for the
// process to end; the seconds from start to end. Both programs bind the name while building the
// window and read the message only once the event loop runs, which is after the window is shown.
// The sandbox's own polling steps of 50 ms would add up to a step of idle time to each run, so
// the bench polls finer.
double TerminateWhenReady(QProcess &p, Clock::time_point start, const char *className, const char *what)
{
    const std::string endpoint = vmk::ClassEndpointName(className);
    for (auto limit = start + std::chrono::seconds(60); Clock::now() < limit; usleep(1000))
        if (NameIsBound(endpoint) || p.state() == QProcess::NotRunning)
            break;
    if (!NameIsBound(endpoint)) {
        std::fprintf(stderr, "bench_startup: the %s did not appear\n%s", what, p.readAllStandardError().constData());
        std::exit(1);
    }
    vmk::PostMessageToClass(className, vmk::WM_APP_TERMINATE, 0, 0);
    vmk::FlushPostedMessages(2000);
    if (VmkSandbox::WaitForExit(p) != 0) {
        std::fprintf(stderr, "bench_startup: the %s did not end well\n%s", what, p.readAllStandardError().constData());
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double BareRun(const QString &database)
{
    sockaddr_un address{};
    const std::string folder = vmk::msgsock::EndpointFolder();
    if (vmk::msgsock::PathAddress(folder, vmk::ClassEndpointName(kBareClassName), address) == 0) {
        std::fprintf(stderr, "bench_startup: no message endpoint folder\n");
        std::exit(1);
    }
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/vmk-bare-window");
    const auto start = Clock::now();
    p.start(program, {database, QString::fromLatin1(kKey), QString::fromLocal8Bit(address.sun_path)});
    return TerminateWhenReady(p, start, kBareClassName, "bare window");
}

// binDir: the folder of the VMK to run; empty for the one beside the bench.
double ProgramRun(VmkSandbox &sandbox, const QString &binDir = {})
{
    if (!binDir.isEmpty())
        qputenv("VMK_BIN_DIR", binDir.toLocal8Bit());
    const auto start = Clock::now();
    QProcess &p = sandbox.Start();
    qunsetenv("VMK_BIN_DIR");
    return TerminateWhenReady(p, start, vmk::kMainWindowClassName, "main window");
}

void PrintSpread(const char *what, std::vector<double> ratios)
{
    std::sort(ratios.begin(), ratios.end());
    std::printf("%s: %.2f (pairs from %.2f to %.2f, middle half %.2f to %.2f)\n", what, Median(ratios), ratios.front(),
                ratios.back(), ratios[ratios.size() / 4], ratios[ratios.size() * 3 / 4]);
}

} // namespace

int main(int argc, char **argv)
{
    // The bare window runs on the platform plugin the program gets in its sandbox.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const QString other = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Programs of the program tests use the same window class name; take turns with them.
    vmk::test::ProgramRunLock turn;
    VmkSandbox sandbox;
    sandbox.LayOutDatabase(kKey);
    sandbox.WriteAppIni(std::string("[DATABASE]\r\nPassword=") + kKey + "\r\n");

    // One run of each first, unmeasured, so that both find the libraries in the page cache.
    BareRun(sandbox.DatabasePath());
    ProgramRun(sandbox);
    if (!other.isEmpty())
        ProgramRun(sandbox, other);
    std::vector<double> program, bare, second;
    for (int i = 0; i < kPairs; ++i) {
        // Which goes first alternates, so that neither always follows the other.
        if (i % 2 == 0)
            bare.push_back(BareRun(sandbox.DatabasePath()));
        program.push_back(ProgramRun(sandbox));
        if (!other.isEmpty())
            second.push_back(ProgramRun(sandbox, other));
        if (i % 2 != 0)
            bare.push_back(BareRun(sandbox.DatabasePath()));
    }
    std::vector<double> perPair;
    for (int i = 0; i < kPairs; ++i)
        perPair.push_back(program[i] / bare[i]);
    std::printf("start-up to the shown main window (and its end): %.3f s median of %d\n", Median(program), kPairs);
    std::printf("bare Qt window with the same database:           %.3f s median of %d\n", Median(bare), kPairs);
    if (!other.isEmpty()) {
        std::vector<double> otherPerPair, againstOther;
        for (int i = 0; i < kPairs; ++i) {
            otherPerPair.push_back(second[i] / bare[i]);
            againstOther.push_back(program[i] / second[i]);
        }
        std::printf("the other build:                                 %.3f s median of %d\n", Median(second), kPairs);
        PrintSpread("other build / bare window", otherPerPair);
        PrintSpread("this build / other build", againstOther);
    }
    PrintSpread("per pair, start-up / bare window", perPair);
    std::printf("start-up / bare window: %.2f (goal <= 1.75)\n", Median(program) / Median(bare));
    return 0;
}
