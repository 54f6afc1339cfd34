/*
 * Fills combo boxes from the data module's pick lists, each item carrying its ID as data, and
 * removes the selected item; afterwards a combo that still has items has one selected, while an
 * empty one has index -1.
 */
#include "widgets/data_module_combos.h"

#include "core/globals.h"
#include "data/data_module.h"

#include <QComboBox>

namespace vmk {

void FillLanguageCombo(TDM &dm, QComboBox *combo)
{
    combo->clear();
    for (const NamedId &language : dm.LanguageNames())
        combo->addItem(language.text, language.id);
    const int selected = combo->findData(GlobalOption.LanguageID);
    combo->setCurrentIndex(selected >= 0 ? selected : (combo->count() > 0 ? 0 : -1));
}

void FillBaseInfoCombo(TDM &dm, QComboBox *combo, const QString &name, bool ordered)
{
    // The index is read before clear(), which resets it to -1; for example, index 3 is kept when
    // the new list has four or more items, and otherwise becomes 0.
    const int remembered = combo->currentIndex();
    combo->clear();
    for (const NamedId &item : dm.BaseInfoItems(name, ordered))
        combo->addItem(item.text, item.id);
    if (combo->count() > 0)
        combo->setCurrentIndex(remembered >= 0 && remembered < combo->count() ? remembered : 0);
}

void DeleteComboItem(QComboBox *combo)
{
    const int index = combo->currentIndex();
    if (combo->count() == 0 || index < 0)
        return;
    combo->removeItem(index);
    if (combo->count() > 0)
        combo->setCurrentIndex(index > 0 ? index - 1 : 0);
}

} // namespace vmk
