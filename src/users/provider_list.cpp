/*
 * Keeps provider combo boxes as name and fID pairs sorted with ProviderNameLess. Every change
 * reads the items back, sorts them and refills the box. The selection is then restored by fID
 * rather than by index, because sorting can move the entry.
 */
#include "users/provider_list.h"

#include <QComboBox>
#include <algorithm>

namespace vmk {
namespace {

QList<ProviderEntry> Entries(const QComboBox &combo)
{
    QList<ProviderEntry> entries;
    for (int i = 0; i < combo.count(); ++i)
        entries.append({combo.itemText(i), combo.itemData(i)});
    return entries;
}

// Refills the list, keeping the selection on the same provider.
void Refill(QComboBox &combo, QList<ProviderEntry> entries)
{
    // With no selection beforehand, the refilled list stays unselected.
    const bool selected = combo.currentIndex() >= 0;
    const QVariant current = combo.currentData();
    SetProviderEntries(combo, std::move(entries));
    if (selected)
        combo.setCurrentIndex(IndexOfProvider(combo, current));
}

} // namespace

bool ProviderNameLess(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    // For example, "Anna" and "anna" are equal when case is ignored, so the exact comparison
    // decides and "Anna" sorts first.
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void SetProviderEntries(QComboBox &combo, QList<ProviderEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ProviderEntry &a, const ProviderEntry &b) { return ProviderNameLess(a.Name, b.Name); });
    combo.clear();
    for (const ProviderEntry &entry : entries)
        combo.addItem(entry.Name, entry.Id);
    combo.setCurrentIndex(-1);
}

void RenameProviderEntry(QComboBox &combo, const QVariant &id, const QString &name)
{
    QList<ProviderEntry> entries = Entries(combo);
    // Every entry with this fID is renamed; when none matches, the list keeps its contents.
    for (ProviderEntry &entry : entries)
        if (entry.Id == id)
            entry.Name = name;
    Refill(combo, std::move(entries));
}

void AddProviderEntry(QComboBox &combo, const ProviderEntry &entry)
{
    QList<ProviderEntry> entries = Entries(combo);
    entries.append(entry);
    Refill(combo, std::move(entries));
}

int IndexOfProvider(const QComboBox &combo, const QVariant &id)
{
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i) == id)
            return i;
    return -1;
}

} // namespace vmk
