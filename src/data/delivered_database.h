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

// The administrator password that the builder stores (hashed) unless another is given.
inline constexpr char kDefaultAdminPassword[] = "vmk-admin";

// Builds the database at path, encrypted with password; adminPassword (trimmed) is stored as its
// hash. The file must not exist yet; it is
// written under a temporary name beside it and renamed when complete, so a failed build leaves
// nothing behind. False with a reason in error (without the password) on failure.
bool BuildDeliveredDatabase(const QString &path, const QString &password, QString *error = nullptr,
                            const QString &adminPassword = QLatin1String(kDefaultAdminPassword));

} // namespace vmk
