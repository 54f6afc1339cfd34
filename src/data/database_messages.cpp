/*
 * Builds the start-up messages shown when the database file is missing or a connection cannot be
 * made. Each message pairs a text with a caption in one of five languages, chosen by language id.
 * The path, and for a failed connection the error, are spliced into the text. Any other id gives
 * std::nullopt, and the caller then decides what to show.
 */
#include "data/database_messages.h"

namespace vmk {

// The path is inserted as given, neither quoted nor shortened, so an empty path leaves two spaces
// inside the sentence.
std::optional<DatabaseMessage> MissingDatabaseMessage(int languageId, const QString &path)
{
    switch (languageId) {
    case 1035:
        return DatabaseMessage{QStringLiteral("Tiedostoa ") + path + QStringLiteral(" ei ole olemassa!"),
                               QStringLiteral("Virhe")};
    case 1036:
        return DatabaseMessage{QStringLiteral("Le fichier de base de données ") + path +
                                   QStringLiteral(" n'existe pas!"),
                               QStringLiteral("Erreur")};
    case 1046:
        return DatabaseMessage{QStringLiteral("Arquivo de banco de dados ") + path + QStringLiteral(" não existe!"),
                               QStringLiteral("Erro")};
    case 2077:
        return DatabaseMessage{QStringLiteral("Databasfilen ") + path + QStringLiteral(" existerar inte!"),
                               QStringLiteral("Fel")};
    case 1033:
        return DatabaseMessage{QStringLiteral("Database File ") + path + QStringLiteral(" doesn't Exist!"),
                               QStringLiteral("Error")};
    default:
        return std::nullopt;
    }
}

std::optional<DatabaseMessage> ConnectFailureMessage(int languageId, const QString &path, const QString &error)
{
    // The tail is built once and put after every sentence. For example, path C:/a.db and error
    // "locked" end the text with " C:/a.db locked".
    const QString tail = u' ' + path + u' ' + error;
    switch (languageId) {
    case 1035:
        return DatabaseMessage{QStringLiteral("Tietokantaan ei voitu yhdistää") + tail, QStringLiteral("Virhe")};
    case 1036:
        return DatabaseMessage{QStringLiteral("Impossible de se connecter à la base de données") + tail,
                               QStringLiteral("Erreur")};
    case 1046:
        return DatabaseMessage{QStringLiteral("Não é possível conectar ao banco de dados") + tail,
                               QStringLiteral("Erro")};
    case 2077:
        return DatabaseMessage{QStringLiteral("Kan inte ansluta till databasen") + tail, QStringLiteral("Fel")};
    case 1033:
        return DatabaseMessage{QStringLiteral("Cannot Connect to the Database") + tail, QStringLiteral("Error")};
    default:
        return std::nullopt;
    }
}

} // namespace vmk
