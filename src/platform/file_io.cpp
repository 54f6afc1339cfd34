#include "platform/file_io.h"

#include "platform/own_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {

bool ReadRegularFile(const std::string &path, std::string &bytes, size_t maxBytes)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    int error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        error = EFBIG;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (bytes.size() + static_cast<size_t>(n) > maxBytes)
            error = EFBIG;
        else
            bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (error != 0) {
        bytes.clear();
        errno = error;
        return false;
    }
    return true;
}

bool WriteAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

bool IsSharedMode(mode_t mode)
{
    return (mode & S_ISGID) && (mode & S_IWGRP);
}

} // namespace

bool IsGroupSharedFolder(const std::string &folder)
{
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && IsSharedMode(st.st_mode);
}

mode_t NewFileModeIn(const std::string &folder)
{
    return IsGroupSharedFolder(folder) ? 0660 : 0600;
}

mode_t NewFolderModeIn(const std::string &parent)
{
    return IsGroupSharedFolder(parent) ? 02770 : 0700;
}

std::string FolderOf(const std::string &path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

namespace {

// open(2) in dir (AT_FDCWD for the process's folder); a file created here gets mode exactly,
// past the umask. The file that exists is opened as it is. A file removed between the two tries
// is tried again.
int OpenCreatingAt(int dir, const std::string &name, int flags, mode_t mode)
{
    if (!(flags & O_CREAT))
        return ::openat(dir, name.c_str(), flags);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::openat(dir, name.c_str(), flags | O_EXCL, mode);
        if (fd >= 0) {
            if (::fchmod(fd, mode) != 0) {
                const int error = errno;
                ::close(fd);
                ::unlinkat(dir, name.c_str(), 0);
                errno = error;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST || (flags & O_EXCL))
            return -1;
        const int existing = ::openat(dir, name.c_str(), flags & ~O_CREAT);
        if (existing >= 0 || errno != ENOENT)
            return existing;
    }
    return -1;
}

std::string NameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes toClose and hands back result, with errno as it was.
int CloseKeepingErrno(int toClose, int result)
{
    const int error = errno;
    ::close(toClose);
    errno = error;
    return result;
}

} // namespace

int OpenCreatingWithFolderMode(const std::string &path, int flags)
{
    return OpenCreatingAt(AT_FDCWD, path, flags, NewFileModeIn(FolderOf(path)));
}

int OpenCreatingInFolder(const std::string &path, int flags)
{
    // Without O_DIRECTORY a link at the folder's place opens as the link itself, and is told
    // apart from a file.
    const int dir = ::open(FolderOf(path).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return -1;
    struct stat st {};
    if (::fstat(dir, &st) != 0)
        return CloseKeepingErrno(dir, -1);
    if (!S_ISDIR(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
        return CloseKeepingErrno(dir, -1);
    }
    const int fd = OpenCreatingAt(dir, NameOf(path), flags | O_NOFOLLOW, IsSharedMode(st.st_mode) ? 0660 : 0600);
    return CloseKeepingErrno(dir, fd);
}

namespace {

// -1 with errno EPERM, and the reason in *refusal.
int Refused(const std::string &reason, std::string *refusal)
{
    if (refusal)
        *refusal = reason;
    errno = EPERM;
    return -1;
}

// -1 with errno EPERM and *refusal set when the entry at name in dir, as lstat sees it, is not a
// file of the user's alone; with errno as it was otherwise.
int RefusedEntry(int dir, const std::string &name, const std::string &path, std::string *refusal)
{
    const int error = errno;
    struct stat st {};
    std::string reason;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        reason = ForeignFileReason(path, st);
    errno = error;
    return reason.empty() ? -1 : Refused(reason, refusal);
}

// The file at name in dir, the user's alone: a link is not followed, and what was opened is
// checked before anything is written to it. A FIFO does not block the open.
int OpenOwnFileAt(int dir, const std::string &name, const std::string &path, int flags, std::string *refusal)
{
    const int fd = OpenCreatingAt(dir, name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return RefusedEntry(dir, name, path, refusal);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return CloseKeepingErrno(fd, -1);
    const std::string reason = ForeignFileReason(path, st);
    if (!reason.empty()) {
        ::close(fd);
        return Refused(reason, refusal);
    }
    if (!(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return CloseKeepingErrno(fd, -1);
    return fd;
}

} // namespace

int OpenInOwnFolder(const std::string &path, int flags, std::string *refusal)
{
    const int dir = OpenOwnFolder(FolderOf(path), refusal, FolderAccess::OthersMayLook);
    if (dir < 0)
        return -1;
    // Others may look into the folder, so the file is the user's alone. Whoever could change the
    // folder before it was closed may have left a link or a file of theirs at its name.
    const int fd = OpenOwnFileAt(dir, NameOf(path), path, flags, refusal);
    return CloseKeepingErrno(dir, fd);
}

bool MakeFolders(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const std::string parent = FolderOf(path);
    if (parent != path && !MakeFolders(parent))
        return false;
    const mode_t mode = NewFolderModeIn(parent);
    if (::mkdir(path.c_str(), mode) != 0)
        return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return ::chmod(path.c_str(), mode) == 0;
}

bool MakePrivateFolder(const std::string &path, mode_t *closedFrom)
{
    if (closedFrom)
        *closedFrom = 0;
    if (!MakeFolders(path))
        return false;
    // The mode is changed on the folder itself: a link at its place is not followed, and what is
    // not the user's own folder is left as it is (OpenOwnFolder refuses it to its users).
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back(); // else the open would follow a link at the folder's place
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR || errno == EACCES;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && st.st_uid == ::geteuid() && !IsSharedMode(st.st_mode) && (st.st_mode & 077) != 0) {
        ok = ::fchmod(fd, st.st_mode & 07700) == 0;
        if (ok && closedFrom)
            *closedFrom = st.st_mode & 07777;
    }
    CloseKeepingErrno(fd, -1);
    return ok;
}

} // namespace vmk
