#pragma once

// Posted window messages between processes (and within one). A window handle H is a non-zero
// 32-bit number; its endpoint is a Unix datagram socket named "VorlenDMS.<uid>.wnd.<H>", and a
// window found by class name also binds "VorlenDMS.<uid>.cls.<class name>". The names are
// pathname sockets in a folder only this user can create in: $XDG_RUNTIME_DIR/VorlenDMS (0700),
// or /tmp/VorlenDMS.<uid> without a runtime directory; the folder is created and checked (owner
// and mode) before use, and a file at a name that is not a socket of this user's is never bound
// over nor sent to. A message is one 24-byte little-endian datagram: uint32 message, uint32 zero,
// int64 wParam, int64 lParam. Receivers take only datagrams of exactly that size sent by their
// own uid. $VMK_ENDPOINT_PREFIX, when set and not empty, takes the place of "VorlenDMS.<uid>" in
// both names (as $VMK_SHM_NAME does for the shared block).

#include "platform/message_socket.h"
#include "platform/window_messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vmk {

constexpr size_t kMessageDatagramSize = 24;

std::array<uint8_t, kMessageDatagramSize> EncodeMessage(const WinMessage &m);
std::optional<WinMessage> DecodeMessage(const void *data, size_t size);

// A handle no other live window of this user has: the process ID for the first window of a
// process, further windows of it get the process ID with a counter in the high bits.
uint32_t AllocateWindowHandle();
std::string WindowEndpointName(uint32_t handle);
std::string ClassEndpointName(const std::string &className);

// The receiving side of one window. Not copyable; closing unbinds the names. Not open when the
// handle is 0, its name is bound already, or the folder or the file at the name is not this
// user's (Refusal() then says which and whose).
class MessageEndpoint {
public:
    explicit MessageEndpoint(uint32_t handle);
    ~MessageEndpoint();
    MessageEndpoint(const MessageEndpoint &) = delete;
    MessageEndpoint &operator=(const MessageEndpoint &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    uint32_t Handle() const { return handle_; }
    // Binds the class-name alias too. False when another live window holds it.
    bool BindClassName(const std::string &className);
    // Descriptor to watch for readability (poll, QSocketNotifier); it covers the window socket
    // and the class-name socket, so call Receive() until it gives nothing.
    int Fd() const { return pollFd_; }
    // Next acceptable message without waiting; datagrams of another size or uid are dropped.
    std::optional<WinMessage> Receive();
    // Waits up to timeoutMs (-1 forever) for the next acceptable message.
    std::optional<WinMessage> Wait(int timeoutMs);
    // Why the window or class name was refused; empty when it was not.
    const std::string &Refusal() const { return refusal_; }

private:
    uint32_t handle_;
    msgsock::BoundName window_;
    msgsock::BoundName class_;
    std::string refusal_;
    int fd_ = -1;
    int classFd_ = -1;
    int pollFd_ = -1;
};

// Windows of this process that receive through their own event queue instead of a socket read.
// A post to such a handle calls its dispatcher on the posting thread; the dispatcher queues it
// (QCoreApplication::postEvent) and returns. A dispatcher may post again. Once
// UnregisterLocalWindow returns, the dispatcher is not running and is not called again. Posts from
// other processes still arrive through the window's MessageEndpoint.
using LocalDispatcher = std::function<void(const WinMessage &)>;
void RegisterLocalWindow(uint32_t handle, LocalDispatcher dispatcher);
void UnregisterLocalWindow(uint32_t handle);

// Never blocks and never fails loudly: a local window gets the message through its dispatcher;
// any other handle gets it in order through a background sender. Beyond 10,000 waiting, a progress
// message replaces the latest waiting one of its kind for the same receiver; done and error
// messages always join the queue (up to a hard limit that only a receiver that never reads meets). A
// missing receiver drops it. Handle 0 drops it. The sender starts with the first post and, at
// process exit or library unload, gets up to a second to hand over what is still waiting.
void PostMessageTo(uint32_t handle, uint32_t msg, int64_t wParam, int64_t lParam);
void PostMessageToClass(const std::string &className, uint32_t msg, int64_t wParam, int64_t lParam);
// Waits until every queued post has been handed to the kernel or dropped (up to timeoutMs, -1
// forever); false when some are still waiting. Use it before _exit, or where the order against
// something other than the next post matters.
bool FlushPostedMessages(int timeoutMs);
// True when some process has the endpoint of this handle bound.
bool WindowEndpointAlive(uint32_t handle);
// True when some live window has bound this class name.
bool ClassEndpointAlive(const std::string &className);

} // namespace vmk
