// Start-up of the program. Prints the median time from starting the built program in a sandbox
// until its shown main window has answered the terminate message and the program has ended,
// against the median time a process takes to open the same encrypted database with its key and
// read one row (the least any start-up must do). The baseline process loads Qt Core and the
// database library only, not Qt's GUI, widget, chart and print libraries, the platform plugin and
// fonts the program cannot start without.

#include "data/sqlite_db.h"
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
constexpr int kRuns = 7;

// The baseline process: open the database with its key and read one row.
int OpenDatabaseOnly(const char *path)
{
    vmk::SqliteDb db;
    if (!db.Open(QString::fromLocal8Bit(path), kKey))
        return 1;
    return db.QueryValue(QStringLiteral("SELECT fUnit FROM System_Info LIMIT 1")) ? 0 : 1;
}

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

double BaselineRun(const QString &self, const QString &database)
{
    const auto start = Clock::now();
    QProcess p;
    p.start(self, {QStringLiteral("--open-database"), database});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: the database did not open\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double ProgramRun(VmkSandbox &sandbox)
{
    const std::string classEndpoint = vmk::ClassEndpointName(vmk::kMainWindowClassName);
    const auto start = Clock::now();
    QProcess &p = sandbox.Start();
    // The class name is bound as the main window is built; the window reads the message only
    // once the event loop runs, which is after it is shown. The sandbox's own polling steps of
    // 50 ms would add up to a step of idle time to each run, so the bench polls finer.
    for (auto limit = start + std::chrono::seconds(60); Clock::now() < limit; usleep(1000))
        if (NameIsBound(classEndpoint) || p.state() == QProcess::NotRunning)
            break;
    if (!NameIsBound(classEndpoint)) {
        std::fprintf(stderr, "bench_startup: the main window did not appear\n");
        std::exit(1);
    }
    vmk::PostMessageToClass(vmk::kMainWindowClassName, vmk::WM_APP_TERMINATE, 0, 0);
    vmk::FlushPostedMessages(2000);
    if (VmkSandbox::WaitForExit(p) != 0) {
        std::fprintf(stderr, "bench_startup: the program did not end well\n%s\n", qPrintable(sandbox.DebugLog()));
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open-database")
        return OpenDatabaseOnly(argv[2]);

    QCoreApplication app(argc, argv);
    // Programs of the program tests use the same window class name; take turns with them.
    vmk::test::ProgramRunLock turn;
    VmkSandbox sandbox;
    sandbox.LayOutDatabase(kKey);
    sandbox.WriteAppIni(std::string("[DATABASE]\r\nPassword=") + kKey + "\r\n");

    std::vector<double> program, baseline;
    for (int i = 0; i < kRuns; ++i) {
        baseline.push_back(BaselineRun(QCoreApplication::applicationFilePath(), sandbox.DatabasePath()));
        program.push_back(ProgramRun(sandbox));
    }
    const double ratio = Median(program) / Median(baseline);
    std::printf("start-up to the shown main window (and its end): %.3f s median of %d\n", Median(program), kRuns);
    std::printf("database open and one row read:                  %.3f s median of %d\n", Median(baseline), kRuns);
    std::printf("start-up / database open: %.2f (goal <= 1.5)\n", ratio);
    return 0;
}
