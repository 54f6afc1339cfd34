#include "data/no_follow_open.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/debug_log.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vmk {

namespace {

// Per thread, so that a refusal reaches the message of the connection that met it.
QString &LastRefusal()
{
    thread_local QString refusal;
    return refusal;
}

bool Writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
}

// Notes the refusal for the error message; one that would have written is logged as well (a
// read-only look at a journal is repeated at every read and only noted).
int Refuse(const char *path, int flags, const QString &why, int error)
{
    const QString text = QFile::decodeName(path) + why;
    LastRefusal() = text;
    if (Writes(flags))
        WriteDebugLog(QStringLiteral("Database file refused: ") + text);
    errno = error;
    return -1;
}

// The library's open call, with its arguments as the library passes them.
int OpenWithoutFollowing(const char *path, int flags, int mode)
{
    int fd = ::open(path, flags | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (fd < 0 && errno == ELOOP && !Writes(flags)) {
        // The folder the library opens to sync may be reached through a link; only a folder is
        // opened that way, and nothing can be read or written through a folder's descriptor.
        fd = ::open(path, flags | O_DIRECTORY, static_cast<mode_t>(mode));
        if (fd < 0 && errno == ENOTDIR)
            errno = ELOOP;
    }
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return Refuse(path, flags, QStringLiteral(" is a symbolic link, which is not followed"), error);
        errno = error;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        // A second name of a file may lead to any file of the user's on the same disk.
        ::close(fd);
        return Refuse(
            path, flags,
            QStringLiteral(" has %1 names (hard links) and may be another file, so it is not used").arg(st.st_nlink),
            EMLINK);
    }
    return fd;
}

} // namespace

bool InstallNoFollowOpen()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
        installed =
            vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall &&
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutFollowing)) == SQLITE_OK;
    });
    return installed;
}

QString WithNoFollowRefusal(const QString &message, int resultCode)
{
    if ((resultCode & 0xff) != SQLITE_CANTOPEN || LastRefusal().isEmpty())
        return message;
    return message + QStringLiteral(": ") + std::exchange(LastRefusal(), QString());
}

} // namespace vmk
