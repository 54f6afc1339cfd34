#pragma once

// The start-up's refusals: the per-user folder is not the user's own, another instance of this
// user already runs, another process holds the database, or its lock cannot be taken.

#include <QString>
#include <cstdint>
#include <optional>

namespace vmk {

// The outcome of the instance and lock test.
enum class InstanceCheck {
    Start,      // no other instance, the lock is this process's: go on
    HandedOver, // a live instance of this user was sent the restore request
    InUse,      // another process holds the database lock
    LockFailed, // the lock file cannot be opened or locked (no permission, not a file, ...)
};

// appHandle is this instance's application window handle. A live instance (its AppHandle
// endpoint bound) is sent the restore request, silently. Otherwise the database lock is taken;
// when another holds it the "in use" message is shown, and when it cannot be taken a message
// names the lock file and the reason (and the debug log gets it too). Only on Start is the handle
// stored in the shared block's AppHandle, replacing a dead instance's handle.
InstanceCheck CheckInstanceAndLock(uint32_t appHandle);
// True when this instance must not start: CheckInstanceAndLock answered anything but Start.
bool CheckRunningInstance(uint32_t appHandle);

enum class DatabaseLockState { Held, InUse, Failed };
struct DatabaseLockResult {
    DatabaseLockState State;
    int Error; // the system's error number when Failed
};
// Takes the database lock DataRoot/data/data1.ldb for this process (creating the file when
// needed), as a whole-file flock and an fcntl record lock on one open file, and holds it until
// the process ends or ReleaseDatabaseLock is called. InUse when another process holds either
// kind of lock; Failed when the file cannot be opened or locked: the start must not go on then.
DatabaseLockResult TakeDatabaseLock();
// True unless this process holds the lock (TakeDatabaseLock answered Held): fails closed.
bool DatabaseLocked();
void ReleaseDatabaseLock();
QString DatabaseLockPath();
// The message of a lock that cannot be taken: what failed, the lock file and the reason.
QString DatabaseLockFailureMessage(int error);

// The per-user folder (DebugPath) holds the debug log and the meter logs with every reading: one
// that another user owns or may enter, or a link at its place, is not used. The message that
// says so, naming the folder and why; none when the folder is the user's alone or missing.
std::optional<QString> PerUserFolderRefusal();

// The "in use" message in the given language; none for a language without its own text.
struct StartupMessage {
    QString Text;
    QString Caption;
};
std::optional<StartupMessage> DatabaseInUseMessage(int languageId);

} // namespace vmk
