#pragma once

// Another process that holds a lock on a file the way some program might: a whole-file flock,
// or an fcntl record lock (exclusive or shared, on a few bytes). It runs in a child process so
// that the lock is truly someone else's, also when the tests run as root.

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk::test {

enum class LockKind { Flock, FlockShared, RecordWrite, RecordReadFewBytes };

class LockHolder {
public:
    LockHolder(const std::string &path, LockKind kind)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const char ok = Lock(path, kind) ? '1' : '0';
            if (::write(ready[1], &ok, 1) == 1) {
                char c;
                while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char ok = '0';
        locked_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool Locked() const { return locked_; }
    // Ends the child, and with it the lock.
    void Release()
    {
        if (releaseFd_ >= 0)
            ::close(releaseFd_);
        releaseFd_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // Runs in the child: only calls that are safe after fork.
    static bool Lock(const std::string &path, LockKind kind)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0)
            return false;
        if (kind == LockKind::Flock || kind == LockKind::FlockShared)
            return ::flock(fd, (kind == LockKind::Flock ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
        struct flock record {};
        record.l_type = kind == LockKind::RecordWrite ? F_WRLCK : F_RDLCK;
        record.l_whence = SEEK_SET;
        record.l_start = 0;
        record.l_len = kind == LockKind::RecordWrite ? 0 : 4;
        return ::fcntl(fd, F_SETLK, &record) == 0;
    }

    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool locked_ = false;
};

inline const char *Name(LockKind kind)
{
    switch (kind) {
    case LockKind::Flock:
        return "flock";
    case LockKind::FlockShared:
        return "shared flock";
    case LockKind::RecordWrite:
        return "fcntl write lock";
    case LockKind::RecordReadFewBytes:
        return "fcntl read lock on four bytes";
    }
    return "";
}

} // namespace vmk::test
