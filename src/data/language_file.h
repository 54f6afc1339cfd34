#pragma once

// A language file holds the translations of one language: UTF-8 text (a leading byte order mark
// is skipped), one "English text=Translation" pair a line. Lines that are empty, start with "#"
// or hold no "=" are skipped. The key is the English text exactly as the program writes it (no
// trimming, so trailing blanks count). Escapes, in keys and translations: "\=" for "=", "\n" for
// a line break, "\\" for a backslash and "\#" for a "#" (a key that starts with one). Later
// pairs with the same key win.

#include <QHash>
#include <QString>

namespace vmk {

using TranslationTable = QHash<QString, QString>;

// Name of the language file inside a language folder <program folder>/<LanguageID>/.
inline constexpr char kLanguageFileName[] = "Vmk.lng";

TranslationTable ParseLanguageText(const QByteArray &utf8);
// An unreadable or missing file gives an empty table.
TranslationTable ReadLanguageFile(const QString &path);
// One line of the file format for the pair (used by tools that write language files).
QString FormatLanguageLine(const QString &english, const QString &translation);

} // namespace vmk
