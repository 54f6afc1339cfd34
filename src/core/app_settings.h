#pragma once

// The three folders of the program and the settings file DataRoot + "/APP.INI".

#include <QString>

namespace vmk {

// Builds AppPath, DebugPath (creating its folder when missing) and DataRoot, then ReadAppIni.
// When the debug folder cannot be created an untranslated warning says so and the start goes on
// with all three paths set.
void InitAppPaths();
// Reads every key of APP.INI into GlobalOption; missing keys give their defaults.
void ReadAppIni();
// Write the LanguageID or FirstStart of GlobalOption, keeping every other line of the file.
// False (and a debug-log line) when the file cannot be written.
// False, with the file and the reason in *error, when APP.INI could not be written.
bool SaveLanguageId(QString *error = nullptr);
bool SaveFirstStart();
// DataRoot + "/APP.INI"
QString AppIniFileName();

} // namespace vmk
