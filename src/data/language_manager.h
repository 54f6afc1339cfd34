#pragma once

// The language manager: the languages are the folders under the program folder that are named by
// a language ID (1033, 2052, ...), each holding a language file (language_file.h). English (1033)
// is built in, so it is always in the list, folder or not; the list is in ascending ID order.
// Windows are translated component by component, keyed by the English text each text was built
// with, so switching back and forth between languages always starts from the English text.

#include "data/language_file.h"

#include <QList>
#include <QString>

class QObject;
class QWidget;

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
    // loads that language's file and translates every top-level window.
    int CurrentLanguageIndex() const { return current_; }
    void SetCurrentLanguageIndex(int index);

    // The translation of an English text in the current language; empty when it has none.
    QString Translate(const QString &english) const;

    // Translates one window and everything in it.
    void TranslateWidget(QWidget *widget) const;
    void TranslateAllWindows() const;

private:
    void TranslateObject(QObject *object) const;

    QString path_;
    QList<int> ids_{kEnglishLanguageId};
    int current_ = -1;
    TranslationTable table_;
};

} // namespace vmk
