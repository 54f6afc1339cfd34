#include "platform/share_block.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Every process that has the block open keeps a shared flock on its descriptor, so "nobody holds
// a shared lock" means either that the holders are gone (a stale block) or that a creator has not
// taken its lock yet. Whoever removes the name first takes the exclusive lock; anybody who finds
// its locked object unlinked (link count 0) starts over, so all holders end up on one object.

namespace vmk {

TMeterShareData *ShareData = nullptr;
int ShareMapHandle = -1;

namespace {

size_t mappedSize = 0;
ForeignShareBlock foreignBlock;
pid_t openerPid = 0;
std::string openedName;
constexpr int kOpenAttempts = 100;

enum class Attempt { Mapped, Refused, Retry, Failed };

int LockRetryingOnSignal(int fd, int operation)
{
    int rc;
    do
        rc = flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

bool LockedObjectIsLinked(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_nlink > 0;
}

void CloseKeepingErrno(int fd)
{
    const int saved = errno;
    close(fd);
    errno = saved;
}

Attempt MapLocked(int fd, size_t blockSize)
{
    void *view = mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED)
        return Attempt::Failed;
    ShareData = static_cast<TMeterShareData *>(view);
    ShareMapHandle = fd;
    mappedSize = blockSize;
    openerPid = getpid();
    return Attempt::Mapped;
}

// A fresh object is sized before it is locked, so a process that finds it locked finds it sized;
// ftruncate fills it with zeros, which also makes AppHandle 0.
Attempt CreateBlock(const std::string &name, size_t blockSize)
{
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? Attempt::Retry : Attempt::Failed;
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, static_cast<off_t>(blockSize)) != 0) {
        const int saved = errno;
        shm_unlink(name.c_str());
        close(fd);
        errno = saved;
        return Attempt::Failed;
    }
    if (LockRetryingOnSignal(fd, LOCK_SH) != 0) {
        CloseKeepingErrno(fd);
        return Attempt::Failed;
    }
    if (!LockedObjectIsLinked(fd)) {
        close(fd);
        return Attempt::Retry;
    }
    const Attempt result = MapLocked(fd, blockSize);
    if (result != Attempt::Mapped)
        CloseKeepingErrno(fd);
    return result;
}

// Another user's block, or one others may open, is never used: whoever made it could read the
// readings or feed the program a download of their own.
bool RefusedAsForeign(const struct stat &st)
{
    if (st.st_uid == getuid() && (st.st_mode & 07777) == 0600)
        return false;
    foreignBlock = ForeignShareBlock{true, st.st_uid, static_cast<unsigned>(st.st_mode & 07777)};
    return true;
}

// An object we may not open at all: its owner and mode are still visible in the file system
// that holds the objects.
Attempt RefuseUnopenable(const std::string &name)
{
    struct stat st {};
    if (stat(("/dev/shm" + name).c_str(), &st) == 0)
        RefusedAsForeign(st);
    else
        foreignBlock = ForeignShareBlock{true, static_cast<uid_t>(-1), 0};
    return Attempt::Refused;
}

Attempt OpenExistingBlock(int fd, const std::string &name, size_t blockSize)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || RefusedAsForeign(st)) {
        close(fd);
        return Attempt::Refused;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: its holders died, or its creator has not locked it yet, in which case
        // the creator notices the unlink and joins the block made here.
        if (LockedObjectIsLinked(fd))
            shm_unlink(name.c_str());
        close(fd);
        return Attempt::Retry;
    }
    if (LockRetryingOnSignal(fd, LOCK_SH) != 0) {
        CloseKeepingErrno(fd);
        return Attempt::Failed;
    }
    if (!LockedObjectIsLinked(fd) || fstat(fd, &st) != 0) {
        close(fd);
        return Attempt::Retry;
    }
    if (static_cast<size_t>(st.st_size) < blockSize) {
        close(fd);
        return Attempt::Refused;
    }
    const Attempt result = MapLocked(fd, blockSize);
    if (result != Attempt::Mapped) {
        close(fd);
        return Attempt::Refused;
    }
    return result;
}

// A child of fork() shares the parent's descriptor and lock; it must neither unlock nor remove.
void ForgetInheritedBlock()
{
    if (ShareMapHandle >= 0 && openerPid != getpid()) {
        if (ShareData)
            munmap(ShareData, mappedSize);
        close(ShareMapHandle);
        ShareData = nullptr;
        ShareMapHandle = -1;
        mappedSize = 0;
    }
}

} // namespace

std::string ShareObjectName()
{
    // Tests give each run a name of its own so that parallel runs do not share one block.
    if (const char *overrideName = std::getenv("VMK_SHM_NAME"); overrideName && *overrideName)
        return overrideName[0] == '/' ? std::string(overrideName) : "/" + std::string(overrideName);
    return "/" + std::string(ShareName) + "." + std::to_string(getuid());
}

bool OpenShareData(size_t blockSize)
{
    ForgetInheritedBlock();
    if (ShareMapHandle >= 0)
        return true;
    if (blockSize < kBlockHeaderSize) {
        errno = EINVAL;
        return false;
    }
    const std::string name = ShareObjectName();
    foreignBlock = ForeignShareBlock{};
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        Attempt result;
        const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd >= 0)
            result = OpenExistingBlock(fd, name, blockSize);
        else if (errno == ENOENT)
            result = CreateBlock(name, blockSize);
        else if (errno == EACCES)
            result = RefuseUnopenable(name); // another user's object under our name
        else
            result = Attempt::Failed;
        switch (result) {
        case Attempt::Mapped:
            openedName = name;
            return true;
        case Attempt::Refused:
            return true;
        case Attempt::Failed:
            return false;
        case Attempt::Retry:
            break;
        }
    }
    errno = EAGAIN;
    return false;
}

void ClearShareData()
{
    if (!ShareData)
        return;
    // AppHandle is left alone rather than saved and written back, so that a handle stored by
    // another process meanwhile survives.
    std::memset(reinterpret_cast<char *>(ShareData) + sizeof(ShareData->AppHandle), 0,
                mappedSize - sizeof(ShareData->AppHandle));
}

void CloseShareData()
{
    ForgetInheritedBlock();
    if (ShareMapHandle < 0)
        return;
    if (ShareData)
        munmap(ShareData, mappedSize);
    // Turning the shared lock into an exclusive one succeeds only for the last holder.
    if (flock(ShareMapHandle, LOCK_EX | LOCK_NB) == 0 && LockedObjectIsLinked(ShareMapHandle))
        shm_unlink(openedName.c_str());
    close(ShareMapHandle);
    ShareData = nullptr;
    ShareMapHandle = -1;
    mappedSize = 0;
}

ForeignShareBlock LastForeignShareBlock()
{
    return foreignBlock;
}

std::string DescribeForeignShareBlock(const ForeignShareBlock &block)
{
    std::string text = ShareObjectName() + ", owner ";
    if (block.owner == static_cast<uid_t>(-1))
        return text + "unknown";
    passwd entry{};
    passwd *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(block.owner, &entry, buffer, sizeof buffer, &found) == 0 && found)
        text += std::string(found->pw_name) + " ";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", block.mode);
    return text + "(uid " + std::to_string(block.owner) + "), mode " + mode;
}

size_t ShareDataSize()
{
    return mappedSize;
}

} // namespace vmk
