/*
 * Forwards the data module's hook calls to the main window, and SetDateFrom keeps only the date.
 */
#include "mainwindow/frm_main_hooks.h"

#include "mainwindow/frm_main.h"
#include "widgets/date_edit.h"

namespace vmk {

void MainWindowHooksAdapter::SetDateFrom(const QDateTime &value)
{
    w_.cboData_DateFrom->SetDate(value.date());
}

void MainWindowHooksAdapter::UpdateCheckedCount()
{
    w_.UpdateCheckedCount();
}

} // namespace vmk
