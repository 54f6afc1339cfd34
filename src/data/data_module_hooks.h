#pragma once

// What the data module needs of windows built elsewhere. A window registers itself with the
// data module (TDM::SetMainWindowHooks, TDM::SetUserManagerHooks) when it is created and
// unregisters (nullptr) before it goes; without one the data module skips those steps.

#include <QDateTime>

namespace vmk {

// The main window's report page.
class MainWindowHooks {
public:
    virtual ~MainWindowHooks() = default;
    // Sets the date edit cboData_DateFrom.
    virtual void SetDateFrom(const QDateTime &value) = 0;
    // Recounts the checked downloaded records (UpdateCheckedCount).
    virtual void UpdateCheckedCount() = 0;
};

// The user management window.
class UserManagerHooks {
public:
    virtual ~UserManagerHooks() = default;
    // The window is adding a provider (its edit mode 3).
    virtual bool AddingProvider() const = 0;
    // Shows the current row of qryPatientData (ShowPatientInfo).
    virtual void ShowPatientInfo() = 0;
};

} // namespace vmk
