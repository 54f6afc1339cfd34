#include "core/translation.h"

namespace vmk {

namespace {

TranslatorFunction &Translator()
{
    static TranslatorFunction translator;
    return translator;
}

} // namespace

void SetTranslator(TranslatorFunction translator) { Translator() = std::move(translator); }

bool HasTranslator() { return static_cast<bool>(Translator()); }

QString GetLangStr(const QString &text)
{
    if (!HasTranslator())
        return text;
    const QString translated = Translator()(text);
    return translated.isEmpty() ? text : translated;
}

QString GetLangStr(const char *text) { return GetLangStr(QString::fromUtf8(text)); }

QByteArray GetLangStrUtf8(const QString &text) { return GetLangStr(text).toUtf8(); }

} // namespace vmk
