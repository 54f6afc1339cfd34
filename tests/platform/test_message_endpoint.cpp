/*
 * Exercises the message transport between windows: each message is one fixed-size little-endian
 * datagram, endpoint names are built from the user id (or from VMK_ENDPOINT_PREFIX) plus a window
 * handle or class name, and a MessageEndpoint socket receives them. The tests treat PostMessageTo
 * and PostMessageToClass as queued: delivery is only certain after FlushPostedMessages succeeds or
 * the posting process exits, and a window registered as local gets posts through its dispatcher
 * instead of the socket. The EndpointFolderTest fixture points XDG_RUNTIME_DIR at a fresh
 * temporary folder so tests can inspect socket files and plant entries the code must refuse. Cases
 * that need another user fork, switch to uid 65534 and report through the exit code, where 77
 * means the switch failed and the case is skipped.
 */
#include "platform/message_endpoint.h"
#include "support/endpoint_address.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vmk;

namespace {

// Wait limit in milliseconds for deliveries expected to succeed; it only caps how long a broken
// case blocks.
constexpr int kGenerousWaitMs = 30000;

// Sends raw bytes to an endpoint name as an outside program would; false when not delivered.
bool SendRaw(const std::string &name, const void *data, size_t size)
{
    sockaddr_un addr{};
    // EndpointAddress fills addr for the name and returns the address length to pass to sendto.
    const socklen_t len = test::EndpointAddress(name, addr);
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    // True only when the whole datagram was accepted; a short count, or -1 from a missing receiver
    // or a failed socket, gives false.
    const bool sent = sendto(fd, data, size, 0, reinterpret_cast<sockaddr *>(&addr), len) == static_cast<ssize_t>(size);
    close(fd);
    return sent;
}

// Sends straight to the window's socket, not through the posting queue, so the caller learns at
// once whether the datagram was accepted.
bool SendRaw(uint32_t handle, const WinMessage &m)
{
    const auto bytes = EncodeMessage(m);
    return SendRaw(WindowEndpointName(handle), bytes.data(), bytes.size());
}

// Reaps the child and returns its exit status, or -1 when waitpid fails or the child did not exit
// normally (for example, it was killed by a signal).
int ExitCodeOf(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Reads the kernel's limit on datagrams queued on one unix socket, which the queue-limit test adds
// as headroom to the number of posts it makes.
int KernelQueueLength()
{
    int qlen = 10;
    std::ifstream("/proc/sys/net/unix/max_dgram_qlen") >> qlen;
    return qlen;
}

} // namespace

TEST(MessageRecord, LittleEndianLayout)
{
    const auto bytes = EncodeMessage({0x8064, -2, 0x0102030405060708});
    // Trace: message 0x8064 is stored low byte first as 64 80 00 00, then four zero bytes; wParam
    // -2 is 64-bit two's complement, FE followed by seven FF; lParam's eight bytes appear
    // reversed.
    const uint8_t expected[kMessageDatagramSize] = {0x64, 0x80, 0x00, 0x00, 0,    0,    0,    0,     // message, zero
                                                    0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // wParam
                                                    0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}; // lParam
    EXPECT_EQ(0, std::memcmp(bytes.data(), expected, sizeof expected));

    const auto decoded = DecodeMessage(expected, sizeof expected);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Msg, 0x8064u);
    EXPECT_EQ(decoded->WParam, -2);
    EXPECT_EQ(decoded->LParam, 0x0102030405060708);
    // Only the exact record size decodes: empty input, one byte short (23) and one byte over (25)
    // are all rejected.
    for (size_t size : {size_t{0}, size_t{23}, size_t{25}})
        EXPECT_FALSE(DecodeMessage(expected, size)) << size;
}

TEST(MessageEndpointNames, CarryTheUserAndTheHandleOrClass)
{
    // Removes any prefix from the environment so the default "VorlenDMS.<uid>" form is what gets
    // checked.
    test::ScopedEnv noPrefix("VMK_ENDPOINT_PREFIX", std::nullopt);
    const std::string uid = std::to_string(getuid());
    EXPECT_EQ(WindowEndpointName(42), "VorlenDMS." + uid + ".wnd.42");
    // The largest 32-bit handle must print as an unsigned decimal, not as a negative number.
    EXPECT_EQ(WindowEndpointName(4294967295u), "VorlenDMS." + uid + ".wnd.4294967295");
    EXPECT_EQ(ClassEndpointName("ClsVorlenDMS"), "VorlenDMS." + uid + ".cls.ClsVorlenDMS");
}

TEST(MessageEndpointNames, PrefixOverrideKeepsTestsApartFromTheUsersProgram)
{
    {
        // An empty prefix counts as unset, so the uid form is used again.
        test::ScopedEnv emptyPrefix("VMK_ENDPOINT_PREFIX", "");
        EXPECT_EQ(ClassEndpointName("ClsVorlenDMS"), "VorlenDMS." + std::to_string(getuid()) + ".cls.ClsVorlenDMS");
    }
    test::ScopedEnv prefix("VMK_ENDPOINT_PREFIX", "vmk-own");
    EXPECT_EQ(WindowEndpointName(42), "vmk-own.wnd.42");
    EXPECT_EQ(ClassEndpointName("ClsVorlenDMS"), "vmk-own.cls.ClsVorlenDMS");
    // A window bound under the prefix must still receive a class post made under the same prefix;
    // the flush comes before the wait because posts are queued.
    MessageEndpoint window(AllocateWindowHandle());
    ASSERT_TRUE(window.IsOpen());
    ASSERT_TRUE(window.BindClassName("ClsVorlenDMS"));
    PostMessageToClass("ClsVorlenDMS", WM_APP_TERMINATE, 1, 2);
    ASSERT_TRUE(FlushPostedMessages(kGenerousWaitMs));
    const auto got = window.Wait(kGenerousWaitMs);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Msg, WM_APP_TERMINATE);
}

TEST(MessageEndpoint, HandlesAreUniqueAndNamesBoundOnce)
{
    const uint32_t first = AllocateWindowHandle();
    MessageEndpoint a(first);
    ASSERT_TRUE(a.IsOpen());
    EXPECT_TRUE(WindowEndpointAlive(first));
    // While a holds the name, a second endpoint for the same handle fails to open; handle 0 never
    // opens.
    EXPECT_FALSE(MessageEndpoint(first).IsOpen()) << "a bound name cannot be bound twice";
    EXPECT_FALSE(MessageEndpoint(0).IsOpen());

    std::vector<uint32_t> handles{first};
    for (int i = 0; i < 5; ++i) {
        const uint32_t h = AllocateWindowHandle();
        EXPECT_NE(h, 0u);
        // The low 22 bits of every allocated handle must equal this process's id, and none of the
        // six handles may repeat.
        EXPECT_EQ(h & 0x3FFFFF, static_cast<uint32_t>(getpid()));
        EXPECT_EQ(std::count(handles.begin(), handles.end(), h), 0);
        handles.push_back(h);
    }
    const uint32_t other = handles.back();
    {
        MessageEndpoint b(other);
        EXPECT_TRUE(WindowEndpointAlive(other));
    }
    // Destroying b at the end of the block must remove its name, so the handle no longer counts as
    // alive.
    EXPECT_FALSE(WindowEndpointAlive(other)) << "closing unbinds the name";
    EXPECT_FALSE(WindowEndpointAlive(0));
}

TEST(MessageEndpoint, DropsDatagramsOfAnotherSize)
{
    MessageEndpoint ep(AllocateWindowHandle());
    ASSERT_TRUE(ep.IsOpen());
    const std::vector<uint8_t> big(1000, 0x41);
    // Sizes 0, 1, 23, 25 and 1000 are all accepted by the kernel; the endpoint, not the sender,
    // must discard them.
    for (size_t size : {size_t{0}, size_t{1}, size_t{23}, size_t{25}, big.size()})
        ASSERT_TRUE(SendRaw(WindowEndpointName(ep.Handle()), big.data(), size)) << size;
    ASSERT_TRUE(SendRaw(ep.Handle(), {WM_APP + 7, 1, 2}));

    const auto m = ep.Wait(kGenerousWaitMs);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Msg, WM_APP + 7);
    EXPECT_EQ(m->WParam, 1);
    EXPECT_EQ(m->LParam, 2);
    // Nothing follows the valid message, so each malformed datagram was consumed and dropped
    // rather than returned.
    EXPECT_FALSE(ep.Receive());
}

TEST(MessageEndpoint, DropsMessagesOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    MessageEndpoint ep(AllocateWindowHandle());
    ASSERT_TRUE(ep.IsOpen());
    const std::string name = WindowEndpointName(ep.Handle()); // the name holds our uid
    const auto bytes = EncodeMessage({WM_APP_TERMINATE, 0, 0});
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Connected before the change of user: the folder keeps other users from the name
        // itself, so only a socket opened earlier can carry their datagram this far.
        sockaddr_un addr{};
        const socklen_t len = test::EndpointAddress(name, addr);
        const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        // Connects while still root, because after the switch the 0700 folder would block uid
        // 65534 from reaching the name.
        if (connect(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0)
            _exit(1);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(77);
        // Exit 0 means the kernel accepted the datagram from uid 65534; the endpoint must then
        // drop it.
        _exit(send(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) ? 0 : 1);
    }
    const int code = ExitCodeOf(pid);
    if (code == 77)
        GTEST_SKIP() << "cannot change the user here";
    // Requiring code 0 makes sure the foreign datagram really sits in the socket before the check
    // below.
    ASSERT_EQ(code, 0) << "the other user's datagram reached the socket";
    ASSERT_TRUE(SendRaw(ep.Handle(), {WM_SELECT_METER, 3, 0}));

    // The first message received must be WM_SELECT_METER and nothing may follow, so the
    // WM_APP_TERMINATE sent by the other user was discarded.
    const auto m = ep.Wait(kGenerousWaitMs);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Msg, WM_SELECT_METER);
    EXPECT_FALSE(ep.Receive());
}

TEST(MessageEndpoint, ClassNameAliasReceivesThroughTheSameDescriptor)
{
    // The pid in the class name keeps concurrently running test processes from competing for one
    // name.
    const std::string cls = "VmkTestClass" + std::to_string(getpid());
    MessageEndpoint ep(AllocateWindowHandle());
    ASSERT_TRUE(ep.BindClassName(cls));
    MessageEndpoint second(AllocateWindowHandle());
    EXPECT_FALSE(second.BindClassName(cls)) << "another live window holds the class name";

    PostMessageToClass(cls, WM_APP_TERMINATE, 5, 6);
    // Polling Fd shows that class posts arrive on the same descriptor as handle posts, so an event
    // loop that polls only Fd sees both.
    pollfd p{ep.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, kGenerousWaitMs), 1);
    const auto m = ep.Receive();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Msg, WM_APP_TERMINATE);
    EXPECT_EQ(m->WParam, 5);
}

TEST(MessagePosting, ManyPostsFromAnotherProcessArriveInOrder)
{
    // The posts far exceed the kernel's per-socket queue, so in-order arrival depends on the
    // poster waiting for room rather than failing sends.
    constexpr int kCount = 200; // far more than the kernel queues for one receiver
    MessageEndpoint ep(AllocateWindowHandle());
    ASSERT_TRUE(ep.IsOpen());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (int i = 0; i < kCount; ++i)
            PostMessageTo(ep.Handle(), WM_METER_READ_PROGRESS, i, kCount);
        // The child's exit code reports whether all 200 posts were handed to the socket within 60
        // seconds.
        _exit(FlushPostedMessages(60000) ? 0 : 1);
    }
    // Values 0..199 must arrive in exactly the order they were posted.
    for (int i = 0; i < kCount; ++i) {
        const auto m = ep.Wait(kGenerousWaitMs);
        ASSERT_TRUE(m) << "message " << i;
        ASSERT_EQ(m->Msg, WM_METER_READ_PROGRESS);
        ASSERT_EQ(m->WParam, i);
        ASSERT_EQ(m->LParam, kCount);
    }
    EXPECT_EQ(ExitCodeOf(pid), 0);
}

TEST(MessagePosting, WaitingPostsAreHandedOverAtExit)
{
    MessageEndpoint ep(AllocateWindowHandle());
    ASSERT_TRUE(ep.IsOpen());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PostMessageTo(ep.Handle(), WM_METER_DONE, 0, 1);
        // std::exit, unlike _exit, runs the exit-time handlers and static destructors, which is
        // when the test expects the queued post to be delivered.
        std::exit(0);
    }
    const auto m = ep.Wait(kGenerousWaitMs);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Msg, WM_METER_DONE);
    EXPECT_EQ(ExitCodeOf(pid), 0);
}

TEST(MessagePosting, MissingReceiverDropsTheMessage)
{
    const uint32_t gone = AllocateWindowHandle();
    // The handle is allocated but no endpoint is opened for it, so no socket exists to receive its
    // posts.
    ASSERT_FALSE(WindowEndpointAlive(gone));
    for (int i = 0; i < 50; ++i)
        PostMessageTo(gone, WM_METER_ERROR, 2, i);
    // Handle 0 and an unknown class must be dropped too; the flush then succeeds, showing dropped
    // posts do not linger in the queue.
    PostMessageTo(0, WM_METER_ERROR, 2, 0);
    PostMessageToClass("VmkNoSuchClass" + std::to_string(getpid()), WM_APP_TERMINATE, 0, 0);
    EXPECT_TRUE(FlushPostedMessages(kGenerousWaitMs));

    MessageEndpoint ep(AllocateWindowHandle());
    PostMessageTo(ep.Handle(), WM_METER_DONE, 1, 1);
    const auto m = ep.Wait(kGenerousWaitMs);
    ASSERT_TRUE(m) << "the queue goes on after dropped messages";
    EXPECT_EQ(m->Msg, WM_METER_DONE);
}

TEST(MessagePosting, QueueKeepsAtMostTenThousandWaiting)
{
    MessageEndpoint ep(AllocateWindowHandle());
    ASSERT_TRUE(ep.IsOpen());
    // With a kernel limit of 10, 10510 posts are made; room for 10000 waiting plus 10 in the
    // kernel leaves at least 500 that must be dropped.
    const int posted = 10000 + KernelQueueLength() + 500;
    for (int i = 0; i < posted; ++i)
        PostMessageTo(ep.Handle(), WM_METER_READ_PROGRESS, i, 0);

    std::vector<int64_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Reads while messages keep coming; when a 100 ms wait is empty and FlushPostedMessages(0)
    // reports nothing left to hand over, it drains the socket and stops, and the 120-second
    // deadline caps the loop.
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto m = ep.Wait(100)) {
            got.push_back(m->WParam);
        } else if (FlushPostedMessages(0)) {
            while (const auto rest = ep.Receive())
                got.push_back(rest->WParam);
            break;
        }
    }
    ASSERT_GE(got.size(), 10000u);
    EXPECT_LT(got.size(), static_cast<size_t>(posted)) << "posts beyond the limit are dropped";
    // Sorted values starting at 0 show that the earliest posts are kept in order, so the dropped
    // posts are among later ones.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_EQ(got.front(), 0);
}

TEST(MessagePosting, LocalWindowsGetPostsThroughTheirDispatcher)
{
    MessageEndpoint ep(AllocateWindowHandle());
    const uint32_t h = ep.Handle();
    std::vector<WinMessage> dispatched;
    // The dispatcher reposts from inside itself, checking that a post made during dispatch is
    // handled too.
    RegisterLocalWindow(h, [&](const WinMessage &m) {
        dispatched.push_back(m);
        if (m.Msg == WM_METER_ERROR)
            PostMessageTo(h, WM_METER_DONE, 0, 0); // a dispatcher may post again
    });
    PostMessageTo(h, WM_METER_PORT_PROGRESS, 1, 15);
    PostMessageTo(h, WM_METER_ERROR, 2, 1);
    // All three, including the nested WM_METER_DONE, must be dispatched before PostMessageTo
    // returns.
    ASSERT_EQ(dispatched.size(), 3u) << "dispatched on the posting thread, at once";
    EXPECT_EQ(dispatched[0].Msg, WM_METER_PORT_PROGRESS);
    EXPECT_EQ(dispatched[0].LParam, 15);
    EXPECT_EQ(dispatched[1].Msg, WM_METER_ERROR);
    EXPECT_EQ(dispatched[2].Msg, WM_METER_DONE);

    UnregisterLocalWindow(h);
    PostMessageTo(h, WM_SELECT_METER, 0, 0);
    EXPECT_EQ(dispatched.size(), 3u);
    const auto m = ep.Wait(kGenerousWaitMs);
    ASSERT_TRUE(m) << "after unregistering, posts go to the socket";
    EXPECT_EQ(m->Msg, WM_SELECT_METER);
    // An empty socket after WM_SELECT_METER proves the three earlier posts never went through the
    // socket.
    EXPECT_FALSE(ep.Receive()) << "local posts never went through the socket";
}

namespace {

// Uid and gid 65534 are the other user that the root-only cases switch to or give entries to.
constexpr uid_t kNobody = 65534;

// Endpoints in a runtime folder of the test's own.
class EndpointFolderTest : public ::testing::Test {
protected:
    // The endpoint folder the tests expect under the fixture's runtime folder.
    std::string Folder() const { return runtime_.path() + "/VorlenDMS"; }
    std::string PathOf(const std::string &name) const { return Folder() + "/" + name; }
    // Uses lstat so a symbolic link is reported as itself; on failure the zeroed stat makes the
    // type and mode checks fail rather than read garbage.
    static struct stat StatOf(const std::string &path)
    {
        struct stat st {};
        lstat(path.c_str(), &st);
        return st;
    }

    test::TempDir runtime_;
    // Declared after runtime_, and members are initialised in declaration order, so the temporary
    // path exists when the variable is set.
    test::ScopedEnv env_{"XDG_RUNTIME_DIR", runtime_.path()};
};

// A socket bound at path by this process, as a process of the owner would have left it.
int BindAt(const std::string &path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    // The length covers the path plus its terminating NUL, which the zeroed address supplies; -1
    // is returned when the bind fails.
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1)) !=
        0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST_F(EndpointFolderTest, EndpointsArePathnameSocketsInAFolderOnlyTheUserMayEnter)
{
    const uint32_t handle = AllocateWindowHandle();
    const std::string path = PathOf(WindowEndpointName(handle));
    {
        MessageEndpoint ep(handle);
        ASSERT_TRUE(ep.IsOpen());
        EXPECT_TRUE(ep.Refusal().empty());
        const struct stat folder = StatOf(Folder());
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        // The folder must allow only its owner in (mode 0700) and belong to the current user.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_EQ(folder.st_uid, getuid());
        const struct stat socketFile = StatOf(path);
        EXPECT_TRUE(S_ISSOCK(socketFile.st_mode)) << path;
        PostMessageTo(handle, WM_APP + 9, 4, 5);
        const auto m = ep.Wait(kGenerousWaitMs);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->WParam, 4);
    }
    // Closing the endpoint must unlink its socket file, not just close the descriptor.
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "closing removes the socket file";

    // A file left by an endpoint that died is taken over.
    const int stale = BindAt(path);
    ASSERT_GE(stale, 0);
    close(stale);
    MessageEndpoint again(handle);
    EXPECT_TRUE(again.IsOpen());
    EXPECT_TRUE(WindowEndpointAlive(handle));
}

TEST_F(EndpointFolderTest, WithoutARuntimeFolderOneFixedFolderOfTheUserServes)
{
    // The single fallback folder in /tmp, named with the uid, used when XDG_RUNTIME_DIR cannot
    // serve.
    const std::string fixed = "/tmp/VorlenDMS." + std::to_string(getuid());
    // An unset variable, a relative path and a path that does not exist must all fall back to the
    // fixed folder.
    for (const std::optional<std::string> &runtime :
         {std::optional<std::string>(), std::optional<std::string>("relative/run"),
          std::optional<std::string>(runtime_.path() + "/missing")}) {
        test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(msgsock::EndpointFolder(), fixed) << runtime.value_or("(unset)");
    }
    const struct stat folder = StatOf(fixed);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, getuid());
}

// A folder or a file at an endpoint's place that is not this user's own is refused with the
// reason and never used: nothing is bound over it and nothing is sent to it.
TEST_F(EndpointFolderTest, AFolderOrEndpointNotTheUsersOwnIsRefusedAndNeverUsed)
{
    // Each case plants one entry, may return a socket bound at the endpoint's path, and names
    // words the refusal must contain.
    const struct Case {
        const char *what;
        bool needsRoot;
        std::function<int(const std::string &folder, const std::string &path)> make; // a socket fd or -1
        const char *reason;
    } cases[] = {
        {"folder open to others", false,
         [](const std::string &folder, const std::string &) {
             mkdir(folder.c_str(), 0700);
             chmod(folder.c_str(), 0755);
             return -1;
         },
         "open to other users"},
        {"folder of another user", true,
         [](const std::string &folder, const std::string &) {
             mkdir(folder.c_str(), 0700);
             if (chown(folder.c_str(), kNobody, kNobody) != 0)
                 ADD_FAILURE() << "cannot give the folder away";
             return -1;
         },
         "(owner uid 65534)"},
        {"plain file at the name", false,
         [](const std::string &folder, const std::string &path) {
             mkdir(folder.c_str(), 0700);
             close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
             return -1;
         },
         "is not a message endpoint"},
        {"live endpoint of another user", true,
         [](const std::string &folder, const std::string &path) {
             mkdir(folder.c_str(), 0700);
             const int fd = BindAt(path);
             if (lchown(path.c_str(), kNobody, kNobody) != 0)
                 ADD_FAILURE() << "cannot give the endpoint away";
             return fd;
         },
         "endpoint of another user (owner uid 65534)"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            skipped = true;
            continue;
        }
        // Every case starts from an empty endpoint folder, so entries from the previous case
        // cannot affect it.
        std::filesystem::remove_all(Folder());
        const uint32_t handle = AllocateWindowHandle();
        const std::string name = WindowEndpointName(handle);
        const int squatter = c.make(Folder(), PathOf(name));
        MessageEndpoint ep(handle);
        EXPECT_FALSE(ep.IsOpen());
        // A failed open must keep a human-readable reason that contains the case's words.
        EXPECT_NE(ep.Refusal().find(c.reason), std::string::npos) << ep.Refusal();
        EXPECT_FALSE(WindowEndpointAlive(handle));
        // Where a foreign socket sits at the name, a post plus flush must leave it empty, proving
        // nothing was sent to it.
        if (squatter >= 0) {
            PostMessageTo(handle, WM_APP_TERMINATE, 0, 0);
            ASSERT_TRUE(FlushPostedMessages(kGenerousWaitMs));
            uint8_t buf[64];
            EXPECT_LT(recv(squatter, buf, sizeof buf, MSG_DONTWAIT), 0) << "a post reached the squatter";
            close(squatter);
        }
    }
    std::filesystem::remove_all(Folder());
    if (skipped)
        GTEST_SKIP() << "the cases of another user's folder or endpoint need root to give them away";
}

TEST_F(EndpointFolderTest, AnotherUserCannotTakeANameInTheFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The runtime folder is left reachable by uid 65534, so only the endpoint folder's own
    // permissions can stop it.
    ASSERT_EQ(chmod(runtime_.path().c_str(), 0755), 0); // the runtime folder itself as a system makes it
    MessageEndpoint mine(AllocateWindowHandle());
    ASSERT_TRUE(mine.IsOpen());
    const std::string path = PathOf(ClassEndpointName("ClsVorlenDMS"));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(77);
        // Exit 0 means the bind by uid 65534 failed, which is the outcome the test requires.
        _exit(BindAt(path) >= 0 ? 1 : 0);
    }
    EXPECT_EQ(ExitCodeOf(pid), 0) << "another user bound a name in the endpoint folder";
    // The class name must still be free for the owner after the other user's attempt.
    EXPECT_TRUE(mine.BindClassName("ClsVorlenDMS"));
}
