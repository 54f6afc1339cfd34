/*
 * Keeps the sorted IDs of the language folders and the translation table of the current language.
 * Choosing a language loads its file and then calls OnChange. Setting a new path resets to no
 * language without calling OnChange.
 */
#include "data/language_manager.h"

#include <QDir>
#include <algorithm>

namespace vmk {

void TLanguageManager::SetLanguagePath(const QString &path)
{
    path_ = path;
    ids_ = {kEnglishLanguageId};
    const QDir dir(path);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const int id = name.toInt(&ok);
        // A name counts only when it is exactly the decimal text of a positive number, so "01033"
        // and "+5" are rejected. English, already in the list, is not added twice.
        if (ok && id > 0 && QString::number(id) == name && !ids_.contains(id))
            ids_.append(id);
    }
    std::sort(ids_.begin(), ids_.end());
    current_ = -1;
    table_.clear();
}

int TLanguageManager::LanguageId(int index) const
{
    return index >= 0 && index < ids_.size() ? ids_[index] : -1;
}

void TLanguageManager::SetCurrentLanguageIndex(int index)
{
    if (index < 0 || index >= ids_.size()) {
        current_ = -1;
        table_.clear();
    } else {
        current_ = index;
        // English needs no folder: a missing file loads an empty table, so every lookup is empty.
        table_ = ReadLanguageFile(
            QDir(path_).filePath(QString::number(ids_[index]) + u'/' + QLatin1String(kLanguageFileName)));
    }
    if (OnChange)
        OnChange();
}

QString TLanguageManager::Translate(const QString &english) const
{
    // A text with no translation gives an empty string.
    return table_.value(english);
}

} // namespace vmk
