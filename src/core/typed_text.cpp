#include "core/typed_text.h"

namespace vmk {
namespace {

// The characters of the Unicode category Cc ("Other_Control"): C0, DEL and C1.
bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString DropControlCharacters(const QString &text, QStringView allowed)
{
    const auto dropped = [&](QChar c) { return IsControl(c) && !allowed.contains(c); };
    qsizetype first = 0;
    while (first < text.size() && !dropped(text.at(first)))
        ++first;
    // The usual text has nothing to drop and stays the same string.
    if (first == text.size())
        return text;
    QString kept;
    kept.reserve(text.size());
    kept.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i)
        if (!dropped(text.at(i)))
            kept.append(text.at(i));
    return kept;
}

} // namespace vmk
