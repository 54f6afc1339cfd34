#pragma once

#include <QString>

namespace vmk {

// The mark text a printed chart series shows: empty (no mark) for a value of 0 or less, "%"
// signs ignored; texts that are not numbers stay as they are.
QString HideZeroMarkText(const QString &markText);

} // namespace vmk
