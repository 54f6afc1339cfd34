#pragma once

// The database library opens its files (the database, its rollback journal, the folder it syncs)
// through the open call of its unix file layer. In a data root shared by a group another member
// could put a link at a journal's name, and the library would write its journal into the file the
// link leads to and change that file's mode. The library here cannot be told not to follow links,
// so its open call is replaced by one that never follows a link and refuses a second name (hard
// link) of a regular file. The check is made in the open itself and on what was opened, so there
// is no moment between a check and the open; the journal stays on disk and a write stopped by a
// crash still rolls back.

#include <QString>

namespace vmk {

// Puts the replacement in place for every connection of the process; later calls do nothing.
// Called before the first database is opened. False when the library refused it.
bool InstallNoFollowOpen();

// The library's message for a failure with its (extended) result code; a failure to open a file
// gets why this thread's last open was refused ("<file> is a symbolic link, which is not
// followed"), which is then forgotten. The library itself only says that it could not open a file.
QString WithNoFollowRefusal(const QString &message, int resultCode);

} // namespace vmk
