#pragma once

// Writing whole buffers, and creating files and folders with the modes the data needs whatever
// the process's umask: private to the user (folders 0700, files 0600), or, inside a folder shared
// by a group (set-group-ID and group-writable), open to that group (folders 2770, files 0660).
// Others never get access to what these routines create.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace vmk {

// Reads the whole file when path names a regular file (following links) of at most maxBytes.
// Anything else (a FIFO, a device, a folder) is refused without waiting for it: the open does
// not block and the check is made on what was opened, so a path swapped meanwhile cannot hang
// the caller. False with errno set (EINVAL for a file that is not regular, EFBIG when too big).
bool ReadRegularFile(const std::string &path, std::string &bytes, size_t maxBytes);

// Writes every byte to a blocking descriptor, resuming after interrupted or short writes.
// False when the descriptor refuses more bytes (full disk, closed pipe).
bool WriteAll(int fd, const void *data, size_t size);

// True when the folder is shared by its group: set-group-ID and writable by the group.
bool IsGroupSharedFolder(const std::string &folder);
// Mode of a new file in the folder: 0660 in a group-shared folder, else 0600.
mode_t NewFileModeIn(const std::string &folder);
// Mode of a new folder inside parent: 02770 in a group-shared folder, else 0700.
mode_t NewFolderModeIn(const std::string &parent);
// The folder part of a path ("." when it has none).
std::string FolderOf(const std::string &path);

// open(2) of path with flags; when flags hold O_CREAT and the call creates the file, it gets
// NewFileModeIn(its folder) exactly. -1 with errno set on failure.
int OpenCreatingWithFolderMode(const std::string &path, int flags);
// OpenCreatingWithFolderMode without following a link: neither the folder (the last part of
// its path) nor the file may be a symbolic link (ELOOP), so that a link another member of a
// group-shared folder put there cannot lead the open elsewhere.
int OpenCreatingInFolder(const std::string &path, int flags);
// OpenCreatingWithFolderMode for a file of the user's alone (a log): its folder must be a folder
// of the user's that nobody else may change (see OpenOwnFolder, FolderAccess::OthersMayLook), the
// file is opened in the folder that was checked, and a new file gets 0600. A link at the file's
// name is not followed, and a file that is not the user's alone (see ForeignFileReason) is closed
// unwritten. -1 with errno set; EPERM with the reason in *refusal when the folder or the file is
// refused.
int OpenInOwnFolder(const std::string &path, int flags, std::string *refusal);
// Creates the folder and any missing parents, each with NewFolderModeIn(its parent) exactly.
// True when the folder exists afterwards; errno tells why not.
bool MakeFolders(const std::string &path);
// MakeFolders, and a folder of the user's own that others could enter before is closed to them
// (0700), unless it is shared by its group; *closedFrom (when given) gets the mode it had then,
// 0 when it was not changed. A link at the folder's place, or a folder of another user, is left
// as it is (whether it may be used is OpenOwnFolder's to say). False (errno set) when there is no
// folder there.
bool MakePrivateFolder(const std::string &path, mode_t *closedFrom = nullptr);

} // namespace vmk
