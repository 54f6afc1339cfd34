/*
 * Checks that a WindowEndpoint receives messages from both of its channels. One channel is an
 * encoded datagram sent from a fresh Unix socket to the endpoint's name, the way another process
 * would send it. The other is a post through PostMessageTo with the endpoint's handle. Collector
 * connects to messageReceived and pumps the Qt event loop until the expected number of messages
 * has been appended. The cases cover order within each channel, posts from another thread, binding
 * a class name, and what is left after an endpoint is destroyed.
 */
#include "core/window_endpoint.h"

#include "platform/message_endpoint.h"
#include "support/endpoint_address.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

namespace vmk {
namespace {

// Sends raw bytes to an endpoint name the way another process would.
bool SendDatagram(const std::string &name, const void *data, size_t size)
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    // EndpointAddress fills addr for the name and returns the address length that sendto must be
    // given.
    const socklen_t len = test::EndpointAddress(name, addr);
    // Success means sendto reported every byte. A result of -1, for example when no socket is
    // bound to the name, gives false, and the gone-window case relies on that.
    const bool ok = ::sendto(fd, data, size, 0, reinterpret_cast<sockaddr *>(&addr), len) == static_cast<ssize_t>(size);
    ::close(fd);
    return ok;
}

bool SendMessage(const std::string &name, uint32_t msg, int64_t w, int64_t l)
{
    // EncodeMessage produces the byte form the endpoint decodes, so this datagram matches what a
    // real sender writes.
    const auto bytes = EncodeMessage(WinMessage{msg, w, l});
    return SendDatagram(name, bytes.data(), bytes.size());
}

class Collector {
public:
    explicit Collector(WindowEndpoint &endpoint)
    {
        // The slot runs on the endpoint's thread during processEvents, so received grows in the
        // order the endpoint emits.
        QObject::connect(&endpoint, &WindowEndpoint::messageReceived,
                         [this](const WinMessage &m) { received.push_back(m); });
    }
    // Runs the event loop until count messages arrived (or a generous time passed).
    void WaitFor(size_t count)
    {
        // The 10 s cap turns a lost message into a failed count assertion instead of a hung test.
        QDeadlineTimer deadline(10000);
        while (received.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Filtering by kind lets a case check order inside one channel without depending on how the
    // two channels interleave.
    std::vector<int64_t> WParamsOf(uint32_t msg) const
    {
        std::vector<int64_t> out;
        for (const WinMessage &m : received)
            if (m.Msg == msg)
                out.push_back(m.WParam);
        return out;
    }
    std::vector<WinMessage> received;
};

TEST(WindowEndpoint, LocalPostsAndSocketMessagesBothArriveInOrder)
{
    WindowEndpoint endpoint;
    ASSERT_TRUE(endpoint.IsOpen());
    ASSERT_NE(endpoint.Handle(), 0u);
    Collector collector(endpoint);

    const std::string name = WindowEndpointName(endpoint.Handle());
    // Interleaves three socket messages (wParam 1, 2, 3) with three posts (wParam 10, 20, 30).
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(SendMessage(name, WM_METER_PORT_PROGRESS, i, 15));
        PostMessageTo(endpoint.Handle(), WM_METER_READ_PROGRESS, i * 10, 30);
    }
    // Ten bytes are not a whole encoded message, so the endpoint is expected to drop this datagram
    // without emitting.
    const char wrongSize[10] = {};
    ASSERT_TRUE(SendDatagram(name, wrongSize, sizeof wrongSize));
    ASSERT_TRUE(SendMessage(name, WM_METER_DONE, 0, 1));
    // 7 = 3 socket messages + 3 posts + the final DONE; the dropped datagram adds nothing.
    collector.WaitFor(7);

    ASSERT_EQ(collector.received.size(), 7u);
    EXPECT_EQ(collector.WParamsOf(WM_METER_PORT_PROGRESS), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(collector.WParamsOf(WM_METER_READ_PROGRESS), (std::vector<int64_t>{10, 20, 30}));
    EXPECT_EQ(collector.received.back().Msg, WM_METER_DONE);
    EXPECT_EQ(collector.received.back().LParam, 1);
}

TEST(WindowEndpoint, PostsFromAnotherThreadArriveOnTheObjectsThread)
{
    WindowEndpoint endpoint;
    Collector collector(endpoint);
    std::thread poster([handle = endpoint.Handle()] {
        for (int i = 0; i < 100; ++i)
            PostMessageTo(handle, WM_METER_READ_PROGRESS, i, 100);
    });
    // Joining first means all 100 posts are queued before the loop runs, so any loss or reordering
    // shows up in the wParam list.
    poster.join();
    collector.WaitFor(100);
    std::vector<int64_t> expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back(i);
    EXPECT_EQ(collector.WParamsOf(WM_METER_READ_PROGRESS), expected);
}

TEST(WindowEndpoint, AClassNameFindsTheWindow)
{
    // The process id keeps the class name distinct when several test processes run at once.
    const QString className = QString("VmkTestClass%1").arg(::getpid());
    WindowEndpoint endpoint(className);
    Collector collector(endpoint);
    ASSERT_TRUE(SendMessage(ClassEndpointName(className.toStdString()), WM_SELECT_METER, 4, 0));
    collector.WaitFor(1);
    ASSERT_EQ(collector.received.size(), 1u);
    EXPECT_EQ(collector.received[0].Msg, WM_SELECT_METER);
    EXPECT_EQ(collector.received[0].WParam, 4);

    WindowEndpoint second;
    // The class name is still held by endpoint, so a second binding must report false.
    EXPECT_FALSE(second.BindClassName(className));
}

TEST(WindowEndpoint, PostsToAGoneWindowAreDroppedAndItsNameIsReleased)
{
    uint32_t handle = 0;
    {
        WindowEndpoint gone;
        handle = gone.Handle();
    }
    WindowEndpoint alive;
    // If the new endpoint reused the old handle, the post on the next line would reach it and the
    // case would prove nothing.
    ASSERT_NE(alive.Handle(), handle);
    Collector collector(alive);
    PostMessageTo(handle, WM_METER_DONE, 0, 0);
    PostMessageTo(alive.Handle(), WM_METER_READ_PROGRESS, 1, 0);
    collector.WaitFor(1);
    // The post to the gone window was queued first, so it would have arrived by now.
    ASSERT_EQ(collector.received.size(), 1u);
    EXPECT_EQ(collector.received[0].Msg, WM_METER_READ_PROGRESS);
    // The destroyed endpoint's name no longer has a socket behind it, so sendto fails and
    // SendMessage returns false.
    EXPECT_FALSE(SendMessage(WindowEndpointName(handle), WM_METER_DONE, 0, 0));
}

} // namespace
} // namespace vmk
