#include "core/typed_text.h"

namespace vmk {

QString DropControlCharacters(const QString &text, QStringView allowed)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control || allowed.contains(c))
            kept.append(c);
    return kept;
}

} // namespace vmk
