#pragma once

// The program's entry sequence after the application object exists: shared block, folders and
// settings, instance and lock test, data module, splash and windows, printer test, language,
// guest login, message loop, and the shutdown. Answers the process's exit status: 0 for a run
// that ended as asked (the terminate message, a session's end, the hand-over of a second start to
// the running one), otherwise the reason the start was refused or the run broke off.

namespace vmk {

enum ExitStatus : int {
    kExitOk = 0,
    kExitError = 1,         // an error escaped the start-up
    kExitNoDatabase = 2,    // the database is missing or cannot be opened with the key
    kExitDatabaseInUse = 3, // another program holds the database
    kExitLockFailed = 4,    // the database lock cannot be taken
    kExitNoSharedBlock = 5, // the shared meter block cannot be opened
};

int RunStartupSequence();

} // namespace vmk
