#pragma once

// The main window as the data module sees it: the start of the report page's range and the count of
// the checked downloaded records.

#include "data/data_module_hooks.h"

namespace vmk {

class TFrmMain;

class MainWindowHooksAdapter : public MainWindowHooks {
public:
    explicit MainWindowHooksAdapter(TFrmMain &window) : w_(window) {}
    void SetDateFrom(const QDateTime &value) override;
    void UpdateCheckedCount() override;

private:
    TFrmMain &w_;
};

} // namespace vmk
