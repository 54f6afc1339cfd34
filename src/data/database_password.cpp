/*
 * Reads the database key and the administrator password from the DATABASE section of a settings
 * file; only the key falls back to a built-in value.
 */
#include "data/database_password.h"

#include "core/app_settings.h"
#include "data/delivered_database.h"
#include "platform/ini_file.h"

#include <QFile>

namespace vmk {

QString DatabasePasswordFrom(const QString &iniFileName)
{
    // QFile::encodeName turns the name into the local 8-bit file-system encoding for the IniFile.
    const IniFile ini(QFile::encodeName(iniFileName).toStdString());
    const std::string value = ini.ReadString("DATABASE", "Password", "");
    // An empty value counts as missing, so the key is never empty. Stored bytes are read as UTF-8.
    return value.empty() ? QString::fromLatin1(kDefaultDatabasePassword)
                         : QString::fromUtf8(value.c_str(), qsizetype(value.size()));
}

QString AdminPasswordFrom(const QString &iniFileName)
{
    const IniFile ini(QFile::encodeName(iniFileName).toStdString());
    const std::string value = ini.ReadString("DATABASE", "AdminPassword", "");
    return QString::fromUtf8(value.c_str(), qsizetype(value.size()));
}

QString DatabasePassword()
{
    return DatabasePasswordFrom(AppIniFileName());
}

} // namespace vmk
