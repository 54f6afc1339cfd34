/*
 * Wraps a POSIX file descriptor as a stream opened by name. The constructor creates or opens the
 * file and throws a typed error carrying the OS reason and full path. The other methods read,
 * write, seek, size and truncate that descriptor, and the destructor closes it.
 */
#include "core/wide/file_stream_w.h"

#include "core/wide/wide_strings.h"
#include "platform/file_io.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {

namespace {

int AccessFlags(uint16_t mode)
{
    // Only the low two bits pick the access; 3 reads only, like 0, and the sharing bits above are
    // dropped.
    switch (mode & 3) {
    case 1:
        return O_WRONLY;
    case 2:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

QString Quoted(const char *what, const QString &fileName, int code)
{
    return QStringLiteral("TFileStreamW: Cannot %1 file \"%2\". %3")
        .arg(QLatin1String(what), WideExpandFileName(fileName), GetOSErrorText(code));
}

} // namespace

TFileStreamW::TFileStreamW(const QString &fileName, uint16_t mode) : fileName_(fileName)
{
    const std::string path = QFile::encodeName(fileName).toStdString();
    if (mode == fmCreate) {
        // An empty name never reaches the system call and is reported as ENOENT.
        fd_ = fileName.isEmpty() ? -1
                                 : OpenCreatingWithFolderMode(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            const int code = fileName.isEmpty() ? ENOENT : errno;
            throw EFCreateError(Quoted("create", fileName, code), code);
        }
        return;
    }
    // O_CLOEXEC keeps the descriptor out of child processes started later; an empty name is again
    // ENOENT.
    fd_ = fileName.isEmpty() ? -1 : ::open(path.c_str(), AccessFlags(mode) | O_CLOEXEC | O_NOCTTY);
    int code = fileName.isEmpty() ? ENOENT : errno;
    if (fd_ >= 0) {
        struct stat info {};
        // A read-only open of a directory succeeds, so a directory is rejected here with EISDIR
        // and its descriptor closed before the throw.
        if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode))
            code = EISDIR;
        else
            return;
        ::close(fd_);
        fd_ = -1;
    }
    throw EFOpenError(Quoted("open", fileName, code), code);
}

TFileStreamW::~TFileStreamW()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int64_t TFileStreamW::Read(void *buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        // Loops because read may return fewer bytes than asked. An interrupted call is retried,
        // and end of file stops early with the count so far.
        const ssize_t n = ::read(fd_, static_cast<char *>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done > 0 ? done : -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStreamW::Write(const void *buffer, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, static_cast<const char *>(buffer) + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A refused or zero-byte write ends the loop, leaving a short count for the caller to
        // check.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStreamW::Seek(int64_t offset, int origin)
{
    // Any origin other than 1 or 2 counts from the start.
    const int whence = origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : SEEK_SET);
    return ::lseek(fd_, off_t(offset), whence);
}

int64_t TFileStreamW::Size()
{
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? int64_t(info.st_size) : -1;
}

bool TFileStreamW::SetSize(int64_t size)
{
    return ::ftruncate(fd_, off_t(size)) == 0;
}

} // namespace vmk
