#pragma once

// The database messages of the start-up, fixed per language (they may be needed before any
// language file can be read). A language without its own texts gets the English ones.

#include <QString>

namespace vmk {

struct DatabaseMessage {
    QString Text;
    QString Caption;
};

DatabaseMessage MissingDatabaseMessage(int languageId, const QString &path);
DatabaseMessage ConnectFailureMessage(int languageId, const QString &path, const QString &error);

} // namespace vmk
