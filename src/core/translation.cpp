#include "core/translation.h"

namespace vmk {

namespace {

TranslatorFunction &Translator()
{
    static TranslatorFunction translator;
    return translator;
}

// Keys that are not English text themselves, with the English text shown when the language in
// use has no translation for them.
QString BuiltInEnglish(const QString &key)
{
    static const struct {
        const char *key;
        const char *english;
    } texts[] = {
        {"Invalid_Range_Warning", "The target value is outside the allowed range!"},
    };
    for (const auto &entry : texts)
        if (key == QLatin1String(entry.key))
            return QString::fromUtf8(entry.english);
    return key;
}

} // namespace

void SetTranslator(TranslatorFunction translator)
{
    Translator() = std::move(translator);
}

bool HasTranslator()
{
    return static_cast<bool>(Translator());
}

QString GetLangStr(const QString &text)
{
    const QString translated = HasTranslator() ? Translator()(text) : QString();
    return translated.isEmpty() || translated == text ? BuiltInEnglish(text) : translated;
}

QString GetLangStr(const char *text)
{
    return GetLangStr(QString::fromUtf8(text));
}

QByteArray GetLangStrUtf8(const QString &text)
{
    return GetLangStr(text).toUtf8();
}

} // namespace vmk
