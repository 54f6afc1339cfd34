#pragma once

// The start-up's refusals: another instance of this user already runs, or another process holds
// the database; and whether a default printer exists.

#include <QString>
#include <cstdint>

namespace vmk {

// appHandle is this instance's application window handle. True means this instance must not
// start: a live instance (its AppHandle endpoint bound) was sent the restore request, or the
// database is in use (the "in use" message has then been shown). Otherwise the handle is stored
// in the shared block's AppHandle, replacing a dead instance's handle, and the answer is false.
bool CheckRunningInstance(uint32_t appHandle);

// True when another process holds the database lock DataRoot/data/data1.ldb. Otherwise this
// process takes the lock (creating the file when needed) and holds it until it ends or
// ReleaseDatabaseLock is called. A data folder that does not exist is not a lock.
bool DatabaseLocked();
void ReleaseDatabaseLock();
QString DatabaseLockPath();

// The "in use" message in the given language, English for a language without its own text.
struct StartupMessage {
    QString Text;
    QString Caption;
};
StartupMessage DatabaseInUseMessage(int languageId);

bool DefaultPrinterAvailable();

} // namespace vmk
