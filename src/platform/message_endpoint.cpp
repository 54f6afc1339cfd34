/*
 * Turns window messages into fixed 24-byte datagrams and receives them on per-window Unix datagram
 * sockets, with an optional class-name socket beside each window. A MessageEndpoint binds its
 * window name when constructed and puts that socket, and later the class socket, into one epoll
 * descriptor. Receive drains the window socket before the class socket. It drops datagrams of the
 * wrong size, with cut-off control data, or without this user's credentials. AllocateWindowHandle
 * picks a handle by testing names with a throwaway connect, the same test the Alive functions use.
 */
#include "platform/message_endpoint.h"
#include "platform/message_socket.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vmk {

namespace {

// Writes the low bytes of v, least significant first: v 0x0102 with bytes 2 gives p[0] 0x02 and
// p[1] 0x01, and any bits above 8*bytes are dropped.
void PutLittleEndian(uint8_t *p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLittleEndian(const uint8_t *p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

std::string UserPrefix()
{
    // Tests and trial runs name their endpoints apart so that a post never reaches the program
    // the same user has open.
    if (const char *prefix = std::getenv("VMK_ENDPOINT_PREFIX"); prefix && *prefix)
        return std::string(prefix) + ".";
    return "VorlenDMS." + std::to_string(getuid()) + ".";
}

bool SentByThisUser(msghdr &msg)
{
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        // Only the first credentials block counts, and the length test keeps memcpy from reading
        // past a short block.
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred cred{};
            std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
            return cred.uid == getuid();
        }
    }
    // A datagram that carries no credentials block is rejected like one from another user.
    return false;
}

// Reads datagrams until one is acceptable; the others (wrong size, other user) are dropped.
std::optional<WinMessage> ReceiveAcceptable(int fd)
{
    if (fd < 0)
        return std::nullopt;
    while (true) {
        uint8_t buf[kMessageDatagramSize];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec iov{buf, sizeof buf};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // MSG_TRUNC makes the result the datagram's real length, so a longer one is seen as such.
        const ssize_t n = recvmsg(fd, &msg, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // An empty socket (EAGAIN, because of MSG_DONTWAIT) or any other error ends this
            // socket's turn.
            return std::nullopt;
        }
        // A 30-byte datagram reports n as 30 because of MSG_TRUNC, so it is skipped here rather
        // than decoded from its first 24 bytes.
        if (n != static_cast<ssize_t>(kMessageDatagramSize) || (msg.msg_flags & MSG_CTRUNC) || !SentByThisUser(msg))
            continue;
        return DecodeMessage(buf, static_cast<size_t>(n));
    }
}

} // namespace

std::array<uint8_t, kMessageDatagramSize> EncodeMessage(const WinMessage &m)
{
    std::array<uint8_t, kMessageDatagramSize> out{};
    // Bytes 4 to 7 stay zero from the value-initialised array. A negative parameter is sent as its
    // two's-complement bits, so -1 becomes eight 0xFF bytes and decodes back to -1.
    PutLittleEndian(out.data(), m.Msg, 4);
    PutLittleEndian(out.data() + 8, static_cast<uint64_t>(m.WParam), 8);
    PutLittleEndian(out.data() + 16, static_cast<uint64_t>(m.LParam), 8);
    return out;
}

std::optional<WinMessage> DecodeMessage(const void *data, size_t size)
{
    if (!data || size != kMessageDatagramSize)
        return std::nullopt;
    const auto *p = static_cast<const uint8_t *>(data);
    WinMessage m;
    // Bytes 4 to 7 are not read.
    m.Msg = static_cast<uint32_t>(GetLittleEndian(p, 4));
    m.WParam = static_cast<int64_t>(GetLittleEndian(p + 8, 8));
    m.LParam = static_cast<int64_t>(GetLittleEndian(p + 16, 8));
    return m;
}

uint32_t AllocateWindowHandle()
{
    // Process IDs stay below 2^22, so the ten bits above them tell a process's windows apart.
    static std::atomic<uint32_t> windowsMade{0};
    const uint32_t pid = static_cast<uint32_t>(getpid());
    uint32_t handle = pid;
    for (int tries = 0; tries < 1024; ++tries) {
        // The counter is shared by all threads and never reset. With pid 4242 the first call tries
        // 4242 and the next tries 4242 | 1<<22, and a name that is still bound moves on to the
        // next value.
        handle = pid | ((windowsMade.fetch_add(1) % 1024) << 22);
        if (!WindowEndpointAlive(handle))
            break;
    }
    // When all 1024 tries find live names, the last one tried is returned anyway.
    return handle;
}

std::string WindowEndpointName(uint32_t handle)
{
    return UserPrefix() + "wnd." + std::to_string(handle);
}

std::string ClassEndpointName(const std::string &className)
{
    return UserPrefix() + "cls." + className;
}

namespace {

bool EndpointBound(const std::string &name)
{
    sockaddr_un addr{};
    const socklen_t len = msgsock::ReceiverAddress(name, addr);
    if (len == 0)
        return false;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // On a datagram socket, connect succeeds only when a socket is bound at the path, so the
    // leftover file of a dead endpoint counts as unbound.
    const bool bound = connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) == 0;
    close(fd);
    return bound;
}

} // namespace

bool WindowEndpointAlive(uint32_t handle)
{
    return handle != 0 && EndpointBound(WindowEndpointName(handle));
}

bool ClassEndpointAlive(const std::string &className)
{
    return !className.empty() && EndpointBound(ClassEndpointName(className));
}

MessageEndpoint::MessageEndpoint(uint32_t handle) : handle_(handle)
{
    if (handle == 0)
        return;
    // A name that is already bound, or a foreign file, leaves fd_ at -1. refusal_ is filled only
    // in the foreign case.
    window_ = msgsock::BindName(WindowEndpointName(handle), &refusal_);
    fd_ = window_.fd;
    if (fd_ < 0)
        return;
    pollFd_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    // Without the epoll set, Fd() would give callers nothing to watch, so the window name is
    // released and the endpoint stays closed.
    if (pollFd_ < 0 || epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd_, &ev) != 0) {
        msgsock::Unbind(window_);
        fd_ = -1;
        if (pollFd_ >= 0)
            close(pollFd_);
        pollFd_ = -1;
    }
}

MessageEndpoint::~MessageEndpoint()
{
    msgsock::Unbind(class_);
    msgsock::Unbind(window_);
    if (pollFd_ >= 0)
        close(pollFd_);
}

bool MessageEndpoint::BindClassName(const std::string &className)
{
    // Needs an open window and takes one class name at most; a second call returns false.
    if (fd_ < 0 || classFd_ >= 0)
        return false;
    msgsock::BoundName bound = msgsock::BindName(ClassEndpointName(className), &refusal_);
    if (bound.fd < 0)
        return false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    if (epoll_ctl(pollFd_, EPOLL_CTL_ADD, bound.fd, &ev) != 0) {
        msgsock::Unbind(bound);
        return false;
    }
    class_ = bound;
    classFd_ = class_.fd;
    return true;
}

std::optional<WinMessage> MessageEndpoint::Receive()
{
    // Window messages come first, so a busy window socket can hold back class-name messages.
    if (auto m = ReceiveAcceptable(fd_))
        return m;
    return ReceiveAcceptable(classFd_);
}

std::optional<WinMessage> MessageEndpoint::Wait(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (fd_ >= 0) {
        if (auto m = Receive())
            return m;
        int waitMs = -1;
        if (timeoutMs >= 0) {
            // ceil rounds 0.3 ms up to 1, so poll waits instead of spinning at 0. A timeout of 0
            // makes one Receive and then returns. For a negative timeout the deadline is unused
            // and waitMs stays -1.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            waitMs = static_cast<int>(left.count());
        }
        pollfd p{pollFd_, POLLIN, 0};
        // A signal (EINTR) loops back to Receive and works out the time left again.
        if (poll(&p, 1, waitMs) < 0 && errno != EINTR)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vmk
