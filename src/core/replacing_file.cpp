#include "core/replacing_file.h"

#include "core/wide/wide_strings.h"
#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {

namespace {

const QString kTemporarySuffix = QStringLiteral(".tmp");
constexpr qsizetype kRandomDigits = 8;

// The target name of a temporary name ".NAME.xxxxxxxx.tmp" (eight hexadecimal digits), or an
// empty text for any other name.
QString TargetOfTemporary(const QString &entry)
{
    const qsizetype digits = entry.size() - kTemporarySuffix.size() - kRandomDigits;
    if (!entry.startsWith(QLatin1Char('.')) || !entry.endsWith(kTemporarySuffix) || digits < 3 ||
        entry.at(digits - 1) != QLatin1Char('.'))
        return QString();
    for (qsizetype i = digits; i < digits + kRandomDigits; ++i) {
        const QChar c = entry.at(i);
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return QString();
    }
    return entry.mid(1, digits - 2);
}

// Whether a temporary file for `name` belongs to the clean-up of a writer of `target`: a target
// of the same extension, or the same target when it has none.
bool SameKindOfTarget(const QString &name, const QFileInfo &target)
{
    const QString suffix = target.suffix();
    if (suffix.isEmpty())
        return name == target.fileName();
    return name.size() > suffix.size() + 1 && name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive);
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes one temporary file when it is stale: a regular file of this user that no writer holds
// locked. Everything is checked on the opened file, and the name is removed only while the lock
// is held and still names that file, so a file put in its place meanwhile is never touched.
void RemoveWhenStale(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Read and write: over NFS an exclusive lock needs a file opened for writing.
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(name.constData(), &named) == 0 && SameFile(opened, named))
        ::unlink(name.constData());
    ::close(fd);
}

// Writers killed between creating their temporary file and renaming it leave the files behind,
// hidden but taking room in the user's folder (an export may be tens of megabytes), and a later
// export seldom has the same name: the next writer in the folder removes them.
void RemoveStaleTemporaries(const QFileInfo &target)
{
    const QDir folder = target.dir();
    const QStringList entries = folder.entryList({QStringLiteral(".*") + kTemporarySuffix},
                                                 QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        const QString name = TargetOfTemporary(entry);
        if (!name.isEmpty() && SameKindOfTarget(name, target))
            RemoveWhenStale(folder.filePath(entry));
    }
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : target_(target)
{
    const QFileInfo info(target);
    if (info.fileName().isEmpty()) {
        Fail("create", ENOENT);
        return;
    }
    RemoveStaleTemporaries(info);
    Create(info);
}

// Creates and locks a temporary file of a name no file has. The lock comes a moment after the
// file: a clean-up that took that moment removed the file, which is then made again.
void ReplacingFile::Create(const QFileInfo &target)
{
    int code = ENOENT;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QString random =
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), int(kRandomDigits), 16, QLatin1Char('0'));
        temp_ =
            target.dir().filePath(QLatin1Char('.') + target.fileName() + QLatin1Char('.') + random + kTemporarySuffix);
        const QByteArray name = QFile::encodeName(temp_);
        const int fd =
            OpenCreatingWithFolderMode(name.toStdString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
        code = errno;
        if (fd < 0 && code != EEXIST)
            break;
        if (fd < 0)
            continue;
        // A folder whose file system keeps no locks is written without: no clean-up can lock the
        // file there either, so none removes it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::lstat(name.constData(), &named) != 0 || !SameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
    }
    if (fd_ < 0) {
        temp_.clear();
        Fail("create", code);
    }
}

ReplacingFile::~ReplacingFile()
{
    // Removed while still locked, so that no clean-up meets it unlocked.
    if (!committed_ && fd_ >= 0)
        ::unlink(QFile::encodeName(temp_).constData());
    if (fd_ >= 0)
        ::close(fd_);
}

void ReplacingFile::Fail(const char *step, int code)
{
    error_ = QStringLiteral("Cannot %1 \"%2\": %3")
                 .arg(QLatin1String(step), WideExpandFileName(target_), GetOSErrorText(code));
}

bool ReplacingFile::Failed(const char *step, int code)
{
    failed_ = true;
    Fail(step, code);
    return false;
}

bool ReplacingFile::Append(const QByteArray &bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    if (!WriteAll(fd_, bytes.constData(), size_t(bytes.size())))
        return Failed("write", errno);
    // The bytes start for the disk now, and those of the append before are waited for: a file
    // written in parts reaches the disk as it grows, so that Commit's sync waits for the last
    // part only, however long the file. Only a head start: Commit's sync still vouches for the
    // file, so a file system that cannot do this writes as before.
    const qint64 end = appended_ + bytes.size();
    if (appended_ > started_)
        ::sync_file_range(fd_, started_, appended_ - started_, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE);
    ::sync_file_range(fd_, appended_, end - appended_, SYNC_FILE_RANGE_WRITE);
    started_ = appended_;
    appended_ = end;
    return true;
}

bool ReplacingFile::Commit(const QByteArray &bytes)
{
    return Append(bytes) && Commit();
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0 || failed_)
        return false;
    if (::fsync(fd_) != 0)
        return Failed("write", errno);
    // The close reports a late write error (a network folder's), so it comes before the rename;
    // a second descriptor keeps the lock until the file is in the target's place.
    const int lock = ::dup(fd_);
    if (lock < 0)
        return Failed("write", errno);
    const int written = fd_;
    fd_ = lock;
    if (::close(written) != 0)
        return Failed("write", errno);
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        return Failed("write", errno);
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    return true;
}

} // namespace vmk
