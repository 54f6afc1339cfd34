/*
 * Keeps every endpoint socket in one folder per user, and binds, finds and removes the socket
 * files there. EndpointFolder creates and checks the folder, and PathAddress builds a sockaddr_un
 * from the folder and a name. ReceiverAddress also checks that the file is a socket owned by this
 * uid before any sender connects. BindName and Unbind both run under an flock on a lock file in
 * the folder, so the stale-name test, its unlink and a new bind act as one step across processes.
 * The device and inode recorded at bind let Unbind remove only its own file.
 */
#include "platform/message_socket.h"

#include "platform/own_folder.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk::msgsock {

namespace {

constexpr const char kFolderName[] = "VorlenDMS";

std::string Uid(uid_t uid)
{
    return std::to_string(uid);
}

bool OwnFolder(const std::string &path)
{
    // lstat rather than stat, so a symbolic link at $XDG_RUNTIME_DIR is not accepted; a relative
    // path is refused too.
    struct stat st {};
    return !path.empty() && path[0] == '/' && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == getuid();
}

std::string BaseFolder()
{
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && OwnFolder(runtime))
        return std::string(runtime) + "/" + kFolderName;
    // Without a runtime directory every process of the user finds the same fixed folder.
    return std::string("/tmp/") + kFolderName + "." + Uid(getuid());
}

// The file at path is a socket of this user's, or absent; otherwise the reason.
std::string ForeignFile(const std::string &path, const struct stat &st)
{
    // Callers pass an lstat result, so this only judges a file that exists.
    if (!S_ISSOCK(st.st_mode))
        return path + " is not a message endpoint (owner uid " + Uid(st.st_uid) + ")";
    if (st.st_uid != getuid())
        return path + " is an endpoint of another user (owner uid " + Uid(st.st_uid) + ")";
    return {};
}

bool Connectable(const sockaddr_un &addr, socklen_t len)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool live = connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) == 0;
    close(fd);
    return live;
}

// Binding and removing names take this lock, so that a name found stale is not removed after
// another process has bound it again.
class FolderLock {
public:
    // O_NOFOLLOW keeps a link placed at .lock from being opened. The file is never removed,
    // because its inode is what is locked.
    explicit FolderLock(const std::string &folder)
        : fd_(open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        // Blocks until no other process holds the lock; a signal starts the wait again.
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

std::string EndpointFolder(std::string *why)
{
    const std::string folder = BaseFolder();
    // chmod runs only after a fresh mkdir, to undo a umask that trimmed the 0700 mode. An existing
    // folder is left for OwnFolderRefusal to judge.
    if (mkdir(folder.c_str(), 0700) == 0)
        chmod(folder.c_str(), 0700);
    const std::string reason = OwnFolderRefusal(folder);
    if (reason.empty())
        return folder;
    if (why)
        *why = reason;
    return {};
}

socklen_t PathAddress(const std::string &folder, const std::string &name, sockaddr_un &addr)
{
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    const std::string path = folder + "/" + name;
    // sun_path must keep room for the closing NUL: on Linux it is 108 bytes, so a 107-character
    // path fits and a 108-character one does not.
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos || path.find('\0') != std::string::npos ||
        path.size() > sizeof addr.sun_path - 1)
        return 0;
    std::memcpy(addr.sun_path, path.data(), path.size());
    // The length counts the NUL. With sun_path at offset 2, a 40-character path gives 2 + 40 + 1 =
    // 43.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

socklen_t ReceiverAddress(const std::string &name, sockaddr_un &addr)
{
    const std::string folder = EndpointFolder();
    const socklen_t len = PathAddress(folder, name, addr);
    struct stat st {};
    // An absent file also gives 0, so senders never connect to a name that nobody has bound.
    if (len == 0 || lstat(addr.sun_path, &st) != 0 || !ForeignFile(addr.sun_path, st).empty())
        return 0;
    return len;
}

BoundName BindName(const std::string &name, std::string *refusal)
{
    BoundName bound;
    std::string why;
    const std::string folder = EndpointFolder(&why);
    sockaddr_un addr{};
    const socklen_t len = PathAddress(folder, name, addr);
    if (len == 0) {
        if (refusal)
            *refusal = folder.empty() ? why : "endpoint name not usable: " + folder + "/" + name;
        return bound;
    }
    // Held until every return below.
    FolderLock lock(folder);
    struct stat st {};
    // If a live endpoint has the name, BindName returns fd -1 and leaves refusal untouched, which
    // is how the empty-refusal case arises.
    if (lstat(addr.sun_path, &st) == 0) {
        const std::string foreign = ForeignFile(addr.sun_path, st);
        if (!foreign.empty()) {
            if (refusal)
                *refusal = foreign;
            return bound;
        }
        // A live endpoint keeps its name; the file of one that died is removed.
        if (Connectable(addr, len) || unlink(addr.sun_path) != 0)
            return bound;
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return bound;
    // Credentials must be on before the name is visible, or early datagrams would lack them.
    const int on = 1;
    // lstat after bind records the new file's device and inode for Unbind.
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr *>(&addr), len) != 0 || lstat(addr.sun_path, &st) != 0) {
        close(fd);
        return bound;
    }
    // binder records the pid, so a forked child that inherits this struct does not unlink the
    // parent's name.
    bound = BoundName{fd, addr.sun_path, st.st_dev, st.st_ino, getpid()};
    return bound;
}

void Unbind(BoundName &bound)
{
    if (bound.fd < 0)
        return;
    if (bound.binder == getpid()) {
        // The folder is the path up to its last slash, the same folder BindName locked.
        const std::string folder = bound.path.substr(0, bound.path.rfind('/'));
        FolderLock lock(folder);
        struct stat st {};
        // A name that was unlinked and bound again by another endpoint has a different inode, so
        // its file is left alone.
        if (lstat(bound.path.c_str(), &st) == 0 && st.st_dev == bound.dev && st.st_ino == bound.ino)
            unlink(bound.path.c_str());
    }
    close(bound.fd);
    // Resetting makes a second Unbind return at the fd check.
    bound = BoundName{};
}

} // namespace vmk::msgsock
