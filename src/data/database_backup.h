#pragma once

// A consistent copy of an open database for the feedback archive, taken with SQLite's online
// backup rather than by copying a file that is open for writing. The copy is keyed like the
// original and only its owner may read it.

#include <QByteArray>
#include <QString>

namespace vmk {

class SqliteDb;

// Replaces destination with a copy of db's main database, encrypted with key. False with a
// reason (never the key) on failure; a failed copy leaves no destination file.
bool BackupDatabase(SqliteDb &db, const QString &destination, const QByteArray &key, QString &error);

} // namespace vmk
