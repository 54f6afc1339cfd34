#pragma once

// The login window (frmLogin). The start-up never shows it: it logs in as the built-in guest
// provider through AutoLoginGuest. Shown, it lets a user log in as one of the stored providers
// (first tab) or open the user management window with the administrator password (second tab).
//
// Accounts are told apart by their ID, never by their (translatable) name: a built-in account
// (negative ID) logs in without a password, every other account only with its own password,
// checked on the row of that ID.

#include <QDialog>
#include <QSize>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace vmk {

inline constexpr char kGuestProviderName[] = "Guest,Guest";

class ButtonFrame;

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

    void FormShow();
    void pgControlChange();
    void FillProvider();
    void CheckifEmptyPasswd();
    void cboProviderChange();
    void btnDataOkClick();
    void btnUserOKClick();
    void btnUserCancelClick();
    // The selected provider is a built-in account (no password asked).
    bool GuestSelected() const { return GGuestSelected; }

    QTabWidget *pgControl = nullptr;
    QWidget *ts1 = nullptr;
    QWidget *ts2 = nullptr;
    QLabel *lblEnterDataSys = nullptr;
    QLabel *lblProvider = nullptr;
    QComboBox *cboProvider = nullptr;
    QLabel *lblPassword1 = nullptr;
    QLineEdit *edtProviderPasswd = nullptr;
    ButtonFrame *btnDataOkOuter = nullptr;
    QPushButton *btnDataOk = nullptr;
    ButtonFrame *btnDataCancelOuter = nullptr;
    QPushButton *btnDataCancel = nullptr;
    QLabel *lblEnterUserSys = nullptr;
    QLabel *lblPassword2 = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *lblConfirm = nullptr;
    QLineEdit *edtConfirm = nullptr;
    ButtonFrame *btnUserOKOuter = nullptr;
    QPushButton *btnUserOK = nullptr;
    ButtonFrame *btnUserCancelOuter = nullptr;
    QPushButton *btnUserCancel = nullptr;

public slots:
    // Escape and the window's close button are Cancel.
    void reject() override;
    // The modal run; it lasts through any number of visits to user management and ends with a
    // login (Accepted) or Cancel (Rejected, QuitRequested set), or when user management ends the
    // program.
    int exec() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    // Prepares and shows the user management window modally; false when it ended the program.
    virtual bool ShowUserManager();

private:
    // The first administrator password from the password and confirmation edits; false (with its
    // message shown) when refused or not stored.
    bool SetFirstAdminPassword();
    void CentreOnScreen();
    void BuildDataPage();
    void BuildUserPage();
    void ApplyGuestRule();
    void PaintTabs();

    void BuildContents();

    bool GGuestSelected = true;
    bool inModalRun_ = false;
    bool userManagerPending_ = false;
    QSize lastFrameSize_;
};

// The one login window, set while it exists.
extern TfrmLogin *frmLogin;

} // namespace vmk
