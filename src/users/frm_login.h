#pragma once

// The login window (frmLogin). The start-up never shows it: it logs in as the built-in guest
// provider through AutoLoginGuest. The window's controls and interactive login are added by the
// login window's own work; this class is where they go.

#include <QDialog>

namespace vmk {

inline constexpr char kGuestProviderName[] = "Guest,Guest";

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // Logs in as "Guest,Guest" without showing the window: sets ProviderName, DisplayName and,
    // when the guest row is found in the data module's qryProviderData, ProviderID, and clears
    // QuitRequested. Without the row: the error box "Error occurs". Database errors reach the
    // caller.
    void AutoLoginGuest();
};

// The one login window, set while it exists.
extern TfrmLogin *frmLogin;

} // namespace vmk
