#pragma once

// The language manager: the languages are the folders under the program folder that are named by
// a language ID (1033, 2052, ...), each holding a language file (language_file.h). English (1033)
// is built in, so it is always in the list, folder or not; the list is in ascending ID order.
// The manager only holds the current language's texts; the windows are translated by a listener
// (widgets/window_translation.h) that each switch calls.

#include "data/language_file.h"

#include <QList>
#include <QString>
#include <functional>

namespace vmk {

inline constexpr int kEnglishLanguageId = 1033;

class TLanguageManager {
public:
    // Detects the language folders under path (the program folder).
    void SetLanguagePath(const QString &path);
    const QString &LanguagePath() const { return path_; }

    int LanguageCount() const { return int(ids_.size()); }
    int LanguageId(int index) const;
    const QList<int> &LanguageIds() const { return ids_; }

    // -1 (or an index out of range) means no language: texts show in English. Setting an index
    // loads that language's file, then calls OnChange.
    int CurrentLanguageIndex() const { return current_; }
    void SetCurrentLanguageIndex(int index);

    // The translation of an English text in the current language; empty when it has none.
    QString Translate(const QString &english) const;

    // Called after every switch of the current language.
    std::function<void()> OnChange;

private:
    QString path_;
    QList<int> ids_{kEnglishLanguageId};
    int current_ = -1;
    TranslationTable table_;
};

} // namespace vmk
