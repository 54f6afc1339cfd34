#include "platform/file_io.h"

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

bool IsGroupSharedFolder(const std::string &folder)
{
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP);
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

int OpenCreatingWithFolderMode(const std::string &path, int flags)
{
    if (!(flags & O_CREAT))
        return ::open(path.c_str(), flags);
    const mode_t mode = NewFileModeIn(FolderOf(path));
    // The file that exists is opened as it is; the one created here gets its mode set past the
    // umask. A file removed between the two tries is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_EXCL, mode);
        if (fd >= 0) {
            if (::fchmod(fd, mode) != 0) {
                const int error = errno;
                ::close(fd);
                ::unlink(path.c_str());
                errno = error;
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST || (flags & O_EXCL))
            return -1;
        const int existing = ::open(path.c_str(), flags & ~O_CREAT);
        if (existing >= 0 || errno != ENOENT)
            return existing;
    }
    return -1;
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

bool MakePrivateFolder(const std::string &path)
{
    if (!MakeFolders(path))
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (st.st_uid != ::geteuid() || IsGroupSharedFolder(path) || (st.st_mode & 077) == 0)
        return true;
    return ::chmod(path.c_str(), st.st_mode & 07700) == 0;
}

} // namespace vmk
