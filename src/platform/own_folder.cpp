/*
 * Checks that a folder or file at a path really belongs to this user before it is used. Each
 * failed check becomes a readable reason holding the owner uid or the octal mode. OwnFolderRefusal
 * judges a folder by lstat on its path. OpenOwnFolder opens the folder with O_PATH and O_NOFOLLOW
 * and judges the descriptor by fstat, so what is checked is the object the caller then uses
 * through that descriptor.
 */
#include "platform/own_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vmk {

namespace {

std::string OwnerText(const struct stat &st)
{
    return "(owner uid " + std::to_string(st.st_uid) + ")";
}

std::string ModeText(mode_t mode)
{
    char text[8];
    // Keeps only the permission, setuid, setgid and sticky bits, padded to three digits: mode
    // 040755 prints as 755 and mode 05 as 005.
    std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // A trailing "/" would make an open or lstat follow a link at the folder's place.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string SystemReason(const std::string &path, int error)
{
    return path + ": " + std::strerror(error);
}

} // namespace

std::string ForeignFolderReason(const std::string &path, const struct stat &st, FolderAccess access)
{
    if (S_ISLNK(st.st_mode))
        return path + " is a symbolic link, not a folder " + OwnerText(st);
    if (!S_ISDIR(st.st_mode))
        return path + " is not a folder " + OwnerText(st);
    if (st.st_uid != ::getuid())
        return path + " belongs to another user " + OwnerText(st);
    // OwnerOnly refuses any group or other bit, so 0750 fails. The other access level refuses only
    // group or other write, so 0755 passes.
    if ((st.st_mode & (access == FolderAccess::OwnerOnly ? 077 : 022)) != 0)
        return path + " is open to other users (mode " + ModeText(st.st_mode) + ")";
    return {};
}

std::string ForeignFileReason(const std::string &path, const struct stat &st)
{
    if (S_ISLNK(st.st_mode))
        return path + " is a symbolic link, which is not followed " + OwnerText(st);
    if (!S_ISREG(st.st_mode))
        return path + " is not a regular file " + OwnerText(st);
    if (st.st_uid != ::geteuid())
        return path + " belongs to another user " + OwnerText(st);
    // A second hard link means the same inode can be reached, and changed, through a name
    // somewhere else.
    if (st.st_nlink > 1)
        return path + " has " + std::to_string(st.st_nlink) + " names (hard links) and may be another file";
    if ((st.st_mode & 022) != 0)
        return path + " may be written by other users (mode " + ModeText(st.st_mode) + ")";
    return {};
}

std::string OwnFolderRefusal(const std::string &folder)
{
    const std::string path = WithoutTrailingSlashes(folder);
    struct stat st {};
    // An empty path is reported as not found instead of being passed to lstat.
    if (path.empty())
        return SystemReason(path, ENOENT);
    if (::lstat(path.c_str(), &st) != 0)
        return SystemReason(path, errno);
    return ForeignFolderReason(path, st);
}

namespace {

// The checked descriptor, or -1 with errno and, for a folder that is there, *why set.
int Checked(const std::string &path, int fd, std::string *why, FolderAccess access)
{
    // Saved first, because lstat, fstat and close below may overwrite errno.
    int error = errno;
    struct stat st {};
    std::string reason;
    if (fd < 0) {
        // A link or a file at the folder's place is refused with whose it is.
        if (error != ENOENT && ::lstat(path.c_str(), &st) == 0)
            reason = ForeignFolderReason(path, st, access);
    } else if (::fstat(fd, &st) != 0) {
        error = errno;
    } else {
        reason = ForeignFolderReason(path, st, access);
        if (reason.empty())
            return fd;
    }
    if (fd >= 0)
        ::close(fd);
    if (!reason.empty()) {
        // EPERM marks a refusal for callers that look only at errno.
        error = EPERM;
        if (why)
            *why = reason;
    }
    errno = error;
    return -1;
}

} // namespace

int OpenOwnFolder(const std::string &folder, std::string *why, FolderAccess access)
{
    const std::string path = WithoutTrailingSlashes(folder);
    // Set in advance so an empty path, which skips open, reaches Checked as ENOENT.
    errno = ENOENT;
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return Checked(path, fd, why, access);
}

} // namespace vmk
