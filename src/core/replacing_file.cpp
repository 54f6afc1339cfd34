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
#include <unistd.h>

namespace vmk {

namespace {

// ".NAME.xxxxxxxx.tmp" with eight hexadecimal digits: the temporary name of a target NAME.
bool IsTemporaryNameOf(const QString &entry, const QString &targetName)
{
    const QString prefix = QLatin1Char('.') + targetName + QLatin1Char('.');
    const QString suffix = QStringLiteral(".tmp");
    if (entry.size() != prefix.size() + 8 + suffix.size() || !entry.startsWith(prefix) || !entry.endsWith(suffix))
        return false;
    for (qsizetype i = prefix.size(); i < prefix.size() + 8; ++i) {
        const QChar c = entry.at(i);
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

// A writer killed between creating its temporary file and renaming it leaves the file behind,
// hidden but taking room in the user's folder: the next writer of that target removes it. Only
// regular files of this user are touched.
void RemoveLeftovers(const QFileInfo &target)
{
    const QDir folder = target.dir();
    const QStringList entries = folder.entryList({QLatin1Char('.') + target.fileName() + QStringLiteral(".*.tmp")},
                                                 QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        if (!IsTemporaryNameOf(entry, target.fileName()))
            continue;
        const QFileInfo leftover(folder.filePath(entry));
        if (leftover.isFile() && !leftover.isSymLink() && leftover.ownerId() == ::geteuid())
            QFile::remove(leftover.filePath());
    }
}

} // namespace

ReplacingFile::ReplacingFile(const QString &target) : target_(target)
{
    const QFileInfo info(target);
    if (!info.fileName().isEmpty())
        RemoveLeftovers(info);
    int code = ENOENT;
    for (int attempt = 0; attempt < 100 && fd_ < 0 && !info.fileName().isEmpty(); ++attempt) {
        temp_ = info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                        .arg(info.fileName())
                                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd_ = OpenCreatingWithFolderMode(QFile::encodeName(temp_).toStdString(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY);
        code = errno;
        if (fd_ < 0 && code != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        Fail("create", code);
    }
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.isEmpty())
        ::unlink(QFile::encodeName(temp_).constData());
}

void ReplacingFile::Fail(const char *step, int code)
{
    error_ = QStringLiteral("Cannot %1 \"%2\": %3")
                 .arg(QLatin1String(step), WideExpandFileName(target_), GetOSErrorText(code));
}

bool ReplacingFile::Append(const QByteArray &bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    if (!WriteAll(fd_, bytes.constData(), size_t(bytes.size()))) {
        failed_ = true;
        Fail("write", errno);
        return false;
    }
    return true;
}

bool ReplacingFile::Commit(const QByteArray &bytes)
{
    return Append(bytes) && Commit();
}

bool ReplacingFile::Commit()
{
    if (fd_ < 0)
        return false;
    const bool written = !failed_;
    int code = errno;
    const bool synced = written && ::fsync(fd_) == 0;
    if (written && !synced)
        code = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (synced && !closed)
        code = errno;
    if (!written)
        return false;
    if (!synced || !closed) {
        Fail("write", code);
        return false;
    }
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
        Fail("write", errno);
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace vmk
