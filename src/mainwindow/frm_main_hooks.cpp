#include "mainwindow/frm_main_hooks.h"

#include "mainwindow/frm_main.h"
#include "widgets/date_edit.h"

#include <QComboBox>

namespace vmk {

bool MainWindowHooksAdapter::Initialised() const
{
    return w_.Initialised;
}

QDate MainWindowHooksAdapter::DateFrom() const
{
    return w_.cboData_DateFrom->Date();
}

void MainWindowHooksAdapter::SetDateFrom(const QDateTime &value)
{
    w_.cboData_DateFrom->SetDate(value.date());
}

QDate MainWindowHooksAdapter::DateTo() const
{
    return w_.cboData_DateTo->Date();
}

int MainWindowHooksAdapter::DateRangeIndex() const
{
    return w_.cboData_DateRange->currentIndex();
}

void MainWindowHooksAdapter::UpdateCheckedCount()
{
    w_.UpdateCheckedCount();
}

} // namespace vmk
