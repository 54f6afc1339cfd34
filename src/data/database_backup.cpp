/*
 * Copies the open database into a new file owned by the caller. An owner-only empty file is
 * created first, then opened as a database with the given key, and the main database is copied
 * into it page by page in one step. Any failure leaves an error text and removes the destination
 * file.
 */
#include "data/database_backup.h"

#include "data/sqlite_db.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

// An empty owner-only file, so the copy is never readable by others, not even while written.
bool CreateOwnerOnly(const QString &path, QString &error)
{
    // An existing file is removed so that O_EXCL can create a fresh one. If the file reappears in
    // between, the open fails instead of writing through it.
    QFile::remove(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

bool BackupDatabase(SqliteDb &db, const QString &destination, const QByteArray &key, QString &error)
{
    if (!db.IsOpen()) {
        error = QStringLiteral("the database is not open");
        return false;
    }
    if (!CreateOwnerOnly(destination, error))
        return false;
    bool ok = false;
    {
        // The copy lives in its own scope, so it is closed before a failed file is removed.
        SqliteDb copy;
        if (!copy.Open(destination, key, SqliteDb::OpenMode::CreateIfMissing)) {
            error = copy.LastError();
        } else if (sqlite3_backup *backup = sqlite3_backup_init(copy.Handle(), "main", db.Handle(), "main")) {
            // Passing -1 copies every page in a single step, so SQLITE_DONE is the only success.
            const int rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            ok = rc == SQLITE_DONE;
            if (!ok)
                error = QStringLiteral("backup failed: %1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        } else {
            error = QStringLiteral("backup failed: %1").arg(copy.ErrorMessage());
        }
    }
    if (!ok)
        QFile::remove(destination);
    return ok;
}

} // namespace vmk
