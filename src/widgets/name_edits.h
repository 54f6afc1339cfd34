#pragma once

// The check that a person's first and last name are filled in, shared by the patient page and
// the provider form so that both say the same and leave the focus in the same place.

class QLineEdit;

namespace vmk {

// False, after an error box "First Name cannot be empty!" or "Last Name cannot be empty!" and
// with the focus moved to that edit, when the edit's text is empty or blank; the first name is
// checked first.
bool CheckNameEdits(QLineEdit *firstName, QLineEdit *lastName);

} // namespace vmk
