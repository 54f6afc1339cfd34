/*
 * Filters each user edit of a line edit; textEdited does not fire for setText, so the replacement
 * does not run the filter again.
 */
#include "widgets/typed_text_filter.h"

#include "core/typed_text.h"

#include <QLineEdit>

namespace vmk {

void FilterTypedText(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString kept = DropControlCharacters(text);
        if (kept.size() == text.size())
            return;
        const int caret = edit->cursorPosition();
        // Example: a, b, tab, c with the caret after the tab loses one character before the caret,
        // so the caret moves from 3 to 2.
        const int removedBefore = caret - int(DropControlCharacters(text.left(caret)).size());
        edit->setText(kept);
        edit->setCursorPosition(caret - removedBefore);
    });
}

} // namespace vmk
