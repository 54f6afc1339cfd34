#pragma once

// The main window as the data module sees it: the start-up state and the report page's range.

#include "data/data_module_hooks.h"

namespace vmk {

class TFrmMain;

class MainWindowHooksAdapter : public MainWindowHooks {
public:
    explicit MainWindowHooksAdapter(TFrmMain &window) : w_(window) {}
    bool Initialised() const override;
    QDate DateFrom() const override;
    void SetDateFrom(const QDateTime &value) override;
    QDate DateTo() const override;
    int DateRangeIndex() const override;
    void UpdateCheckedCount() override;

private:
    TFrmMain &w_;
};

} // namespace vmk
