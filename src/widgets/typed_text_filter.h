#pragma once

class QLineEdit;

namespace vmk {

// Drops every control character the user types or pastes into a one-line edit
// (DropControlCharacters), keeping the caret where it was relative to the text around it.
void FilterTypedText(QLineEdit *edit);

} // namespace vmk
