/*
 * Answers file questions about paths as the user gave them: a search that may use wildcards and
 * returns the first match in name order, an existence test for entries that are not folders, an
 * extension extractor, and an in-use test. The search splits the path at its last "/". Without
 * wildcards it stats the exact path; with them it lists the folder, using the last part as a name
 * filter. WideFileExists is built on that search. IsFileInUse looks for an office lock file first,
 * then opens the file and probes fcntl record locks and flock.
 */
#include "core/file_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vmk {

namespace {

bool HasWildcards(const QString &name)
{
    return name.contains('*') || name.contains('?');
}

void Fill(const QFileInfo &info, WideFindData &data)
{
    data.FileName = info.fileName();
    data.IsDirectory = info.isDir();
    data.Size = info.isDir() ? 0 : info.size();
    data.LastWriteTime = info.lastModified();
}

} // namespace

bool WideFindFirstFile(const QString &path, WideFindData &data)
{
    if (path.isEmpty())
        return false;
    const int slash = static_cast<int>(path.lastIndexOf('/'));
    const QString name = path.mid(slash + 1);
    if (!HasWildcards(name)) {
        const QFileInfo info(path);
        // A path ending in "/" leaves an empty name, which counts as no match even when the folder
        // exists.
        if (!info.exists() || name.isEmpty())
            return false;
        Fill(info, data);
        return true;
    }
    const QDir dir(slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash)));
    const QFileInfoList found =
        dir.entryInfoList({name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (found.isEmpty())
        return false;
    Fill(found.first(), data);
    return true;
}

bool WideFileExists(const QString &path)
{
    WideFindData data;
    return WideFindFirstFile(path, data) && !data.IsDirectory;
}

QString WideExtractFileExt(const QString &path)
{
    // Example: "a/b.tar.gz" gives ".gz", while "dir.d/file" stops at the "/" and gives "".
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
        const QChar c = path[i];
        if (c == '.')
            return path.mid(i);
        if (c == '/' || c == '\\')
            break;
    }
    return QString();
}

QString OfficeLockFileOf(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

bool IsFileInUse(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || ::access(name.constData(), F_OK) != 0)
        return false;
    // Office suites mark a document they have open with a lock file beside it instead of a lock.
    if (QFileInfo::exists(OfficeLockFileOf(path)))
        return true;
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A file that cannot be opened for reading and writing, for lack of permission or any other
    // reason, is reported as in use.
    if (fd < 0)
        return true;
    // Programs lock a file they hold open either whole (flock) or by records (fcntl); the
    // record test only asks and takes nothing.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool recordLocked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    const bool locked = recordLocked || ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd); // closing drops the lock taken here
    return locked;
}

} // namespace vmk
