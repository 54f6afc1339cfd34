/*
 * Tests how the main window takes messages: datagrams from a forked process to its class-name or
 * handle endpoint, posts from its own process through the Qt event queue, which endpoints it
 * binds, and a terminate that arrives during a nested event loop. The helpers send from a child
 * process and read this process's bound socket names from /proc.
 */
#include "main_window_fixture.h"

#include "platform/message_endpoint.h"
#include "support/endpoint_address.h"

#include <QElapsedTimer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace vmk;
using vmk::test::ProgramLayoutTest;

namespace {

// Runs the event loop until done() holds or a generous time has passed.
template <typename Done>
bool ProcessEventsUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    // Waits at most 20 seconds in 50 ms slices; the answer is done() checked once more at the end.
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Sends one message datagram to an endpoint name from a child process; answers the child's
// exit status (0 when the datagram was sent).
int SendFromAnotherProcess(const std::string &endpointName, const WinMessage &message)
{
    const auto datagram = EncodeMessage(message);
    sockaddr_un address{};
    const socklen_t length = test::EndpointAddress(endpointName, address);
    // Forking makes the datagram really come from another process. The child leaves with _exit, so
    // the copied test state is never torn down twice.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        const bool sent =
            fd >= 0 && sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr *>(&address),
                              length) == ssize_t(datagram.size());
        _exit(sent ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    // -1 when the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The endpoint names this process has bound, read from /proc.
std::set<std::string> NamesBoundByThisProcess()
{
    std::set<std::string> inodes;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // A link such as "socket:[123]" yields "123": the 8-character prefix and the closing
        // bracket are stripped.
        if (!error && target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    const std::string folder = msgsock::EndpointFolder() + "/";
    std::set<std::string> names;
    std::ifstream table("/proc/net/unix");
    std::string line;
    // The first line of /proc/net/unix is a header.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        // Unbound sockets have no path field, so extraction fails and they are skipped; bound ones
        // count only when their inode is ours and their path lies in the endpoint folder.
        if (fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path && inodes.count(inode) &&
            path.rfind(folder, 0) == 0)
            names.insert(path.substr(folder.size()));
    }
    return names;
}

} // namespace

class WindowMessages : public ProgramLayoutTest {};

TEST_F(WindowMessages, TerminateFromAnotherProcessByClassNameEndsWithoutAQuestion)
{
    // The pid keeps the class name apart from the names used by concurrent runs.
    const std::string className = "ClsVorlenDMS.test." + std::to_string(getpid());
    CreateWindow(className);
    ASSERT_NE(w().Handle(), 0u);
    w().btnPatient->click();
    w().PatientChanged = true;
    w().PrefsChanged = true;
    // Unsaved changes plus an empty record of boxes: any save question asked on terminate would
    // appear in ui->boxes.
    ui->boxes.clear();

    ASSERT_EQ(SendFromAnotherProcess(ClassEndpointName(className), WinMessage{WM_APP_TERMINATE, 1, 2}), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return w().terminations > 0; }));
    EXPECT_EQ(w().terminations, 1);
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_TRUE(w().PatientChanged); // nothing was saved
}

TEST_F(WindowMessages, TerminateToTheWindowHandleFromAnotherProcess)
{
    CreateWindow();
    ASSERT_EQ(SendFromAnotherProcess(WindowEndpointName(w().Handle()), WinMessage{WM_APP_TERMINATE, 0, 0}), 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return w().terminations > 0; }));
}

TEST_F(WindowMessages, PostsFromThisProcessArriveThroughTheEventQueue)
{
    CreateWindow();
    PostMessageTo(w().Handle(), WM_APP_TERMINATE, 0, 0);
    // Queued, not handled inside the post.
    EXPECT_EQ(w().terminations, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return w().terminations > 0; }));
    // A message number the window does not handle leaves the count at 1.
    PostMessageTo(w().Handle(), WM_APP + 55, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(w().terminations, 1);
}

TEST_F(WindowMessages, WithoutAClassNameOnlyTheHandleIsBound)
{
    CreateWindow();
    EXPECT_TRUE(WindowEndpointAlive(w().Handle()));
    const uint32_t handle = w().Handle();
    const std::set<std::string> bound = NamesBoundByThisProcess();
    EXPECT_TRUE(bound.count(WindowEndpointName(handle)));
    for (const std::string &name : bound)
        EXPECT_EQ(name.find(".cls."), std::string::npos) << name;
    window.reset();
    // Destroying the window unbinds its handle endpoint.
    EXPECT_FALSE(WindowEndpointAlive(handle));
}

TEST_F(WindowMessages, TerminateDuringANestedWaitEndsTheWaitThenTheEventLoop)
{
    // A window that really ends the application, over a nested loop as a meter wait runs one.
    auto main = std::make_unique<TFrmMain>(nullptr, std::string());
    main->show();
    QStringList order;
    QTimer::singleShot(0, [&] {
        QEventLoop wait;
        QTimer::singleShot(0, [&] { PostMessageTo(main->Handle(), WM_APP_TERMINATE, 0, 0); });
        // Without the message this wait would last far longer than the test.
        QTimer::singleShot(600000, &wait, &QEventLoop::quit);
        wait.exec();
        order << QStringLiteral("wait ended");
    });
    // exec returns only after the terminate has quit the application, and the recorded order shows
    // that the nested wait ended first.
    QCoreApplication::exec();
    order << QStringLiteral("event loop returned");
    EXPECT_EQ(order, QStringList({"wait ended", "event loop returned"}));
    // The window is still there until its owner destroys it after the loop.
    EXPECT_NE(FrmMain, nullptr);
    EXPECT_TRUE(ui->boxes.isEmpty());
    main.reset();
    // Destroying the window clears the global FrmMain.
    EXPECT_EQ(FrmMain, nullptr);
}
