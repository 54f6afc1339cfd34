#include "platform/message_endpoint.h"
#include "platform/message_socket.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

// Posts to other processes go through one background thread so that the poster never waits: the
// kernel queues only about ten datagrams per receiver, and a receiver may not read for a while.
// At exit (or library unload) ExitFlush below stops the thread and frees the queue; posts made
// after that, while static objects are being destroyed, are sent at once or dropped.

namespace vmk {

namespace {

constexpr size_t kMaxWaitingPosts = 10000;
// Beyond kMaxWaitingPosts only messages that cannot be merged still join the queue, up to here:
// the bound protects memory from a receiver that never reads.
constexpr size_t kHardMaxWaitingPosts = 10 * kMaxWaitingPosts;
constexpr int kExitFlushMs = 1000;
// A receiver's reads wake a waiting sender; the periodic retry covers a receiver that went away.
constexpr int kRetrySendMs = 1000;

using Datagram = std::array<uint8_t, kMessageDatagramSize>;

struct Outgoing {
    std::string destination;
    uint32_t msg;
    Datagram bytes;
};

// Progress reports only say how far something got: a newer one makes the older one worthless.
bool IsProgress(uint32_t msg)
{
    return msg == WM_METER_READ_PROGRESS || msg == WM_METER_PORT_PROGRESS;
}

std::atomic<bool> postingClosed{false};

// Sends without waiting; for posts after the sender has been stopped.
void SendOnce(const std::string &destination, const Datagram &bytes)
{
    sockaddr_un addr{};
    const socklen_t len = msgsock::ReceiverAddress(destination, addr);
    if (len == 0)
        return;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || len == 0) {
        if (fd >= 0)
            close(fd);
        return;
    }
    sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&addr), len);
    close(fd);
}

class PostQueue {
public:
    PostQueue() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    // Only for a queue whose thread has been stopped (or never started).
    ~PostQueue() { delete thread_; }
    PostQueue(const PostQueue &) = delete;
    PostQueue &operator=(const PostQueue &) = delete;

    // A full queue still takes every message: a progress message replaces the one waiting last
    // when that is of its kind and for the same receiver, any other joins the queue.
    void Enqueue(std::string destination, uint32_t msg, const Datagram &bytes)
    {
        std::unique_lock lock(mutex_);
        if (stopped_) {
            lock.unlock();
            SendOnce(destination, bytes);
            return;
        }
        if (waiting_.size() >= kMaxWaitingPosts && IsProgress(msg)) {
            Outgoing &last = waiting_.back();
            if (last.msg == msg && last.destination == destination) {
                last.bytes = bytes;
                return;
            }
        }
        if (waiting_.size() >= kHardMaxWaitingPosts || !StartThread())
            return;
        waiting_.push_back(Outgoing{std::move(destination), msg, bytes});
        wakeSender_.notify_one();
    }

    bool Flush(int timeoutMs)
    {
        std::unique_lock lock(mutex_);
        const auto drained = [this] { return waiting_.empty() && !sending_; };
        if (timeoutMs < 0) {
            drained_.wait(lock, drained);
            return true;
        }
        return drained_.wait_for(lock, std::chrono::milliseconds(timeoutMs), drained);
    }

    void Stop(int flushMs)
    {
        Flush(flushMs);
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            wakeSender_.notify_all();
        }
        // Wakes a sender waiting for room at a receiver; without it the sender notices the stop
        // at its next retry.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
        if (thread_ && thread_->joinable())
            thread_->join();
    }

    // For a queue whose thread never ran here: a spare one, or the parent's queue in a child of
    // fork(), which must not touch the parent's descriptors.
    void CloseDescriptors()
    {
        for (int fd : {wakeFd_, socket_})
            if (fd >= 0)
                close(fd);
    }

    std::mutex &Mutex() { return mutex_; }

private:
    bool StartThread()
    {
        if (thread_)
            return true;
        try {
            thread_ = new std::thread(&PostQueue::Run, this);
        } catch (...) {
            return false;
        }
        return true;
    }

    void Run()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wakeSender_.wait(lock, [this] { return stopped_ || !waiting_.empty(); });
            if (stopped_)
                break;
            Outgoing item = std::move(waiting_.front());
            waiting_.pop_front();
            sending_ = true;
            lock.unlock();
            Deliver(item);
            lock.lock();
            sending_ = false;
            if (waiting_.empty())
                drained_.notify_all();
        }
        waiting_.clear();
        drained_.notify_all();
    }

    bool StopRequested()
    {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

    bool ConnectTo(const std::string &destination)
    {
        connectedTo_.clear();
        if (socket_ < 0)
            socket_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        const socklen_t len = msgsock::ReceiverAddress(destination, addr);
        if (socket_ < 0 || len == 0 || connect(socket_, reinterpret_cast<const sockaddr *>(&addr), len) != 0)
            return false;
        connectedTo_ = destination;
        return true;
    }

    // Waits until the receiver has room again or a stop is requested (false).
    bool WaitForRoom()
    {
        pollfd fds[2] = {{socket_, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
        poll(fds, wakeFd_ >= 0 ? 2 : 1, kRetrySendMs);
        return !StopRequested();
    }

    // The socket stays connected to the last receiver, so that a full receive queue shows as
    // "not writable" to poll(). A failed send on a kept connection is tried once more on a fresh
    // one, since the name may belong to a new receiver by now.
    void Deliver(const Outgoing &item)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (connectedTo_ != item.destination && !ConnectTo(item.destination))
                return;
            while (true) {
                if (send(socket_, item.bytes.data(), item.bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(item.bytes.size()))
                    return;
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN || !WaitForRoom())
                    break;
            }
            if (StopRequested())
                return;
            connectedTo_.clear();
        }
    }

    std::mutex mutex_;
    std::condition_variable wakeSender_;
    std::condition_variable drained_;
    std::deque<Outgoing> waiting_;
    bool sending_ = false;
    bool stopped_ = false;
    std::thread *thread_ = nullptr;
    int wakeFd_ = -1;
    int socket_ = -1;         // used by the sender thread only
    std::string connectedTo_; // used by the sender thread only
};

struct LocalWindows {
    std::recursive_mutex mutex;
    std::map<uint32_t, LocalDispatcher> dispatchers;
};

std::atomic<PostQueue *> currentQueue{nullptr};

void LockBeforeFork();
void UnlockInParent();
void ResetInChild();

LocalWindows *&LocalsSlot()
{
    static LocalWindows *slot = [] {
        pthread_atfork(LockBeforeFork, UnlockInParent, ResetInChild);
        return new LocalWindows;
    }();
    return slot;
}

// nullptr once ExitFlush has run.
LocalWindows *Locals()
{
    return LocalsSlot();
}

void LockBeforeFork()
{
    if (LocalWindows *locals = Locals())
        locals->mutex.lock();
    if (PostQueue *q = currentQueue.load())
        q->Mutex().lock();
}

void UnlockInParent()
{
    if (PostQueue *q = currentQueue.load())
        q->Mutex().unlock();
    if (LocalWindows *locals = Locals())
        locals->mutex.unlock();
}

// The child cannot use the parent's locks (they name the parent's thread as owner) nor its
// condition variables (they may count the parent's waiting threads), so it gets new objects and
// leaves the old ones alone. The parent's local windows are not windows of the child.
void ResetInChild()
{
    if (PostQueue *q = currentQueue.load()) {
        q->CloseDescriptors();
        currentQueue.store(new PostQueue);
    }
    if (LocalsSlot())
        LocalsSlot() = new LocalWindows;
}

PostQueue &Queue()
{
    Locals(); // sets up the fork handlers
    PostQueue *q = currentQueue.load();
    if (q)
        return *q;
    auto *fresh = new PostQueue;
    if (currentQueue.compare_exchange_strong(q, fresh))
        return *fresh;
    fresh->CloseDescriptors();
    delete fresh;
    return *q;
}

void Enqueue(std::string destination, const WinMessage &m)
{
    if (postingClosed.load())
        SendOnce(destination, EncodeMessage(m));
    else
        Queue().Enqueue(std::move(destination), m.Msg, EncodeMessage(m));
}

// Hands over what is still waiting, joins the sender and frees what posting holds before the
// program (or a library that links this code) is gone: a library's memory would otherwise stay
// behind, unreachable, at every unload.
struct ExitFlush {
    ~ExitFlush()
    {
        postingClosed.store(true);
        if (PostQueue *q = currentQueue.exchange(nullptr)) {
            q->Stop(kExitFlushMs);
            q->CloseDescriptors();
            delete q;
        }
        LocalWindows *&locals = LocalsSlot();
        delete locals;
        locals = nullptr;
    }
} exitFlush;

bool DispatchLocally(uint32_t handle, const WinMessage &m)
{
    LocalWindows *locals = Locals();
    if (!locals)
        return false;
    std::lock_guard lock(locals->mutex);
    const auto it = locals->dispatchers.find(handle);
    if (it == locals->dispatchers.end())
        return false;
    try {
        it->second(m);
    } catch (...) {
        // A failing dispatcher loses this message, as a post to a broken window would.
    }
    return true;
}

} // namespace

void RegisterLocalWindow(uint32_t handle, LocalDispatcher dispatcher)
{
    LocalWindows *locals = Locals();
    if (handle == 0 || !dispatcher || !locals)
        return;
    std::lock_guard lock(locals->mutex);
    locals->dispatchers[handle] = std::move(dispatcher);
}

void UnregisterLocalWindow(uint32_t handle)
{
    LocalWindows *locals = Locals();
    if (!locals)
        return;
    std::lock_guard lock(locals->mutex);
    locals->dispatchers.erase(handle);
}

void PostMessageTo(uint32_t handle, uint32_t msg, int64_t wParam, int64_t lParam)
{
    if (handle == 0)
        return;
    const WinMessage m{msg, wParam, lParam};
    if (DispatchLocally(handle, m))
        return;
    Enqueue(WindowEndpointName(handle), m);
}

void PostMessageToClass(const std::string &className, uint32_t msg, int64_t wParam, int64_t lParam)
{
    Enqueue(ClassEndpointName(className), WinMessage{msg, wParam, lParam});
}

bool FlushPostedMessages(int timeoutMs)
{
    PostQueue *q = currentQueue.load();
    return !q || q->Flush(timeoutMs);
}

} // namespace vmk
