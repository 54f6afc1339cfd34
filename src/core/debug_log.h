#pragma once

// The program's debug log DebugPath + "Vmk.dbg": one line per call, the current date and time in
// the short date and long time formats ("YY-MM-DD hh:mm:ss"), ":", the text. The file is only
// appended to, and only in a folder of the user's that nobody else may change (see
// OpenInOwnFolder); a new one gets 0600.
// None of these routines
// throws; every line reaches the disk before the call returns, and the first failure after each
// OpenDebugLog is reported on standard error.

#include <QString>

namespace vmk {

// Opens (or creates) the log in DebugPath; false when it cannot be opened.
bool OpenDebugLog();
// Appends one line. While the log is not open the line is appended through a short-lived open
// of the same file, so lines written before OpenDebugLog are kept too; while DebugPath is still
// empty it goes to standard error.
void WriteDebugLog(const QString &text);
void CloseDebugLog();
// The file the log writes to: DebugPath + "Vmk.dbg".
QString DebugLogFileName();

} // namespace vmk
