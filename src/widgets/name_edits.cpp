/*
 * Checks the two name edits in a fixed order through a small table pairing each edit with its
 * message, and stops at the first blank one.
 */
#include "widgets/name_edits.h"

#include "core/message_boxes.h"

#include <QLineEdit>

namespace vmk {

bool CheckNameEdits(QLineEdit *firstName, QLineEdit *lastName)
{
    const struct {
        QLineEdit *edit;
        const char *message;
    } checks[] = {{firstName, "First Name cannot be empty!"}, {lastName, "Last Name cannot be empty!"}};
    for (const auto &check : checks) {
        // Trimming makes a name of only spaces count as empty.
        if (check.edit->text().trimmed().isEmpty()) {
            ShowErrorMsg(QLatin1String(check.message));
            check.edit->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace vmk
