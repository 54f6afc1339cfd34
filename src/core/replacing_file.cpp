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

ReplacingFile::ReplacingFile(const QString &target) : target_(target)
{
    const QFileInfo info(target);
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

bool ReplacingFile::Commit(const QByteArray &bytes)
{
    if (fd_ < 0)
        return false;
    const bool written = WriteAll(fd_, bytes.constData(), size_t(bytes.size()));
    int code = errno;
    const bool synced = written && ::fsync(fd_) == 0;
    if (written && !synced)
        code = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (synced && !closed)
        code = errno;
    if (!written || !synced || !closed) {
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
