#pragma once

// Every text the user sees passes through GetLangStr at the moment of use; the English text is
// the key and the fallback.

#include <QByteArray>
#include <QString>
#include <functional>

namespace vmk {

// Installed by the data module once its language manager exists. The function answers the
// translation of a text in the current language, or an empty text when it has none.
using TranslatorFunction = std::function<QString(const QString &)>;
void SetTranslator(TranslatorFunction translator);
bool HasTranslator();

QString GetLangStr(const QString &text);
QString GetLangStr(const char *text);
// As GetLangStr, the result as UTF-8 bytes; without a translator the text itself.
QByteArray GetLangStrUtf8(const QString &text);

} // namespace vmk
