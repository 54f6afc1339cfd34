#pragma once

// Windows are translated component by component, keyed by the English text each text was built
// with, so switching back and forth between languages always starts from the English text. A
// widget with the property vmkNoTranslate set to true keeps its texts (values, names from the
// database).

class QWidget;

namespace vmk {

class TLanguageManager;

// Translates one window and everything in it into the manager's current language.
void TranslateWidget(const TLanguageManager &languages, QWidget *widget);
// Translates every top-level window.
void TranslateAllWindows(const TLanguageManager &languages);
// From now on every switch of the manager's language translates every top-level window.
void TranslateWindowsOnChange(TLanguageManager &languages);

} // namespace vmk
