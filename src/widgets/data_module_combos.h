#pragma once

// Combo boxes filled from the data module's pick lists; each item carries its ID as data.

#include <QString>

class QComboBox;

namespace vmk {

class TDM;

// The languages that have a name; the configured language (GlobalOption.LanguageID) is selected,
// else the first item.
void FillLanguageCombo(TDM &dm, QComboBox *combo);
// The Base_Info list name (TDM::BaseInfoItems). Keeps the selected index when still in range,
// else selects the first item.
void FillBaseInfoCombo(TDM &dm, QComboBox *combo, const QString &name, bool ordered);
// Deletes the selected item and selects the one before it (the first when it was first).
void DeleteComboItem(QComboBox *combo);

} // namespace vmk
