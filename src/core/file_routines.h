#pragma once

// File tests over path names as the user typed or picked them.

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace vmk {

// What a search found: the entry's own name (no folder), whether it is a folder, its size and
// its last change.
struct WideFindData {
    QString FileName;
    bool IsDirectory = false;
    int64_t Size = 0;
    QDateTime LastWriteTime;
};

// Searches the path, whose last part may hold the wildcards "*" and "?", and fills data from
// the first match in name order; false when nothing matched.
bool WideFindFirstFile(const QString &path, WideFindData &data);
// True when the path names an entry that is not a folder.
bool WideFileExists(const QString &path);
// The extension with its dot: searching back from the end, "" when a "/" or "\" or the start
// comes before a ".".
QString WideExtractFileExt(const QString &path);
// False when the file does not exist; true when it cannot be opened for reading and writing,
// another open of it holds a lock on it (flock, or an fcntl record lock), or an office suite's
// lock file (OfficeLockFileOf) lies beside it.
bool IsFileInUse(const QString &path);
// ".~lock.<name>#" in the file's folder.
QString OfficeLockFileOf(const QString &path);

} // namespace vmk
