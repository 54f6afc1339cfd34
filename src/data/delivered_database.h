#pragma once

// "The delivered database": the encrypted database file with every table and the rows the
// program relies on (built-in guest provider and its patients, system settings, meter models,
// lists, languages, lookup tables). Built once at install time; the program never creates tables.

#include <QString>

namespace vmk {

// Placeholder contact data of a default patient.
inline constexpr char kDefaultPatientAddress[] = "1 Main Street";
inline constexpr char kDefaultPatientCity[] = "Springfield";
inline constexpr char kDefaultPatientState[] = "IL 62701";
inline constexpr char kDefaultPatientPhone[] = "555-0100";

// Builds the database at path, encrypted with password. A given adminPassword (trimmed, 2 to 20
// characters) is stored as its hash; without one the administrator sets it the first time the
// login window's administrator tab is used. The file must not exist yet; it is written, readable
// by its owner only, under a temporary name beside it and renamed when complete, so a failed build
// leaves nothing behind. The accounts' dates come from ClockNow(). False with a reason in error (without the password)
// on failure.
bool BuildDeliveredDatabase(const QString &path, const QString &password, QString *error = nullptr,
                            const QString &adminPassword = QString());

} // namespace vmk
