/*
 * Strips "%" signs, parses the rest with either decimal separator, and hides marks not above zero.
 */
#include "reports/hide_zero_mark_text.h"

#include "core/number_routines.h"

namespace vmk {

QString HideZeroMarkText(const QString &markText)
{
    QString bare = markText;
    bare.remove(QLatin1Char('%'));
    float value = 0;
    if (!TryStrToFloatAnySep(bare, value))
        value = 1;
    return value > 0 ? markText : QString();
}

} // namespace vmk
