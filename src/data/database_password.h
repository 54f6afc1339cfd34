#pragma once

// The database key: APP.INI (in DataRoot) section DATABASE, key Password, with the built-in
// value as the default. It is never logged or shown.

#include <QString>

namespace vmk {

inline constexpr char kDefaultDatabasePassword[] = "8317QWPkrtB";

// From the given settings file; the default when the file, the key or its value is missing.
QString DatabasePasswordFrom(const QString &iniFileName);
// From DataRoot + "/APP.INI".
QString DatabasePassword();

// The administrator password that the install step stores in a new database: section DATABASE,
// key AdminPassword; empty when missing (the administrator then sets it at the first login).
QString AdminPasswordFrom(const QString &iniFileName);

} // namespace vmk
