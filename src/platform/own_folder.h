#pragma once

// Folders that hold what only this user may see or change (message endpoints, the links to the
// serial ports, the per-user logs): a folder, not a symbolic link, that belongs to the user and
// that nobody else may enter (or, for a folder of private files, change). Anything else could let
// another user read the files or put files and links of theirs in their place, so it is refused
// with the reason.

#include <string>
#include <sys/stat.h>

namespace vmk {

// Who besides the user may have access to such a folder: nobody (the folders above), or others
// may look into it but not change it (a folder of logs whose files are the user's alone: what
// endangers them is someone else's file or link in their place).
enum class FolderAccess { OwnerOnly, OthersMayLook };

// Why the entry st describes (as lstat or fstat saw path) is not such a folder; empty when it is.
std::string ForeignFolderReason(const std::string &path, const struct stat &st,
                                FolderAccess access = FolderAccess::OwnerOnly);

// Why the entry st describes (as fstat saw what was opened at path, or lstat saw path) is not a
// file of the user's alone that may be written in such a folder: a link, not a regular file,
// another user's, a second name (hard link) that may lead to any other file of the user's, or
// writable by others. Empty when it may be written.
std::string ForeignFileReason(const std::string &path, const struct stat &st);

// The reason folder is not such a folder (the system's error when it cannot be examined, "No
// such file or directory" when missing); empty when it is.
std::string OwnFolderRefusal(const std::string &folder);

// Opens folder as such a folder for the *at calls, without following a link at its place, and
// checks what was opened, so that a folder swapped after the check is not used. A descriptor
// (O_PATH), or -1 with errno set: EPERM when the folder is there but refused, with the reason in
// *why; the system's error (ENOENT when missing) otherwise, *why left alone.
int OpenOwnFolder(const std::string &folder, std::string *why, FolderAccess access = FolderAccess::OwnerOnly);

} // namespace vmk
