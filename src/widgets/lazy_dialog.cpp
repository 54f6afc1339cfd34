/*
 * Builds the contents once, before the first show; built_ is set first, so a nested call returns.
 */
#include "widgets/lazy_dialog.h"

namespace vmk {

void LazyDialog::EnsureBuilt()
{
    if (built_)
        return;
    built_ = true;
    BuildContents();
}

void LazyDialog::setVisible(bool visible)
{
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

} // namespace vmk
