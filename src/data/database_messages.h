#pragma once

// The database messages of the start-up, fixed per language (they may be needed before any
// language file can be read). A language without its own texts (2052 among them) gets none.

#include <QString>
#include <optional>

namespace vmk {

struct DatabaseMessage {
    QString Text;
    QString Caption;
};

std::optional<DatabaseMessage> MissingDatabaseMessage(int languageId, const QString &path);
std::optional<DatabaseMessage> ConnectFailureMessage(int languageId, const QString &path, const QString &error);

} // namespace vmk
