#pragma once

// Control characters never belong in what a user types: a NUL pasted into a name or comment
// would be stored, and the database's text functions stop at it. The edits
// (widgets/typed_text_filter.h) and the datasets' text assignment share this one rule.

#include <QString>
#include <QStringView>

namespace vmk {

// The text without control characters (C0, DEL, C1), except those in allowed.
QString DropControlCharacters(const QString &text, QStringView allowed = {});
// Control characters a stored text may hold: tab and line breaks.
inline constexpr QStringView kStoredTextControls = u"\t\r\n";

} // namespace vmk
