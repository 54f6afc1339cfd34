#pragma once

// The provider lists of the login window and of user management: one order for both (letter
// case set aside, so "anna,B" sorts beside "Anna,A"), each entry carrying its provider's fID so
// that an entry always names the row it stands for.

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;

namespace vmk {

struct ProviderEntry {
    QString Name;
    QVariant Id;
};

// Case-insensitive (full Unicode case folding); names equal in that way are ordered by their
// exact text, so the order never depends on where the names came from.
bool ProviderNameLess(const QString &a, const QString &b);

// Replaces the list's entries with these, in provider order; nothing is selected afterwards.
void SetProviderEntries(QComboBox &combo, QList<ProviderEntry> entries);
// The entry of the provider with this fID gets this name and moves to its place in the order;
// the selected entry stays selected.
void RenameProviderEntry(QComboBox &combo, const QVariant &id, const QString &name);
// Adds an entry at its place in the order; the selected entry stays selected.
void AddProviderEntry(QComboBox &combo, const ProviderEntry &entry);
// The index of the entry of the provider with this fID, or -1.
int IndexOfProvider(const QComboBox &combo, const QVariant &id);

} // namespace vmk
