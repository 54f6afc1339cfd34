#pragma once

// The change-password dialog (FrmPasswd): asks for the old password, a new one and its
// confirmation, and hands the accepted new password back to its caller, which stores it. The
// dialog never touches the database. Created once at start-up and reused for every request.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace vmk {

class TFrmPasswd : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPasswd(QWidget *parent = nullptr);
    ~TFrmPasswd() override;

    // Shows the dialog modally with the caption given (callers translate it). oldPasswordHash is
    // the stored hash that the old-password text, untrimmed, must match (an empty stored value is
    // matched by an empty text). True when the user confirmed a valid new password; newPassword
    // then holds it trimmed; otherwise it is emptied.
    bool ChangePassword(const QString &oldPasswordHash, QString &newPassword, const QString &caption);

    void SetRescource();
    void btnOKClick();
    void btnCancelClick();

    QFrame *Bevel1 = nullptr;
    QLabel *lblOldPass = nullptr;
    QLineEdit *edtOldPass = nullptr;
    QLabel *lblNewPass = nullptr;
    QLineEdit *edtNewPass = nullptr;
    QLabel *lblNewPass2 = nullptr;
    QLineEdit *edtNewPass2 = nullptr;
    QFrame *btnOKOuter = nullptr;
    QPushButton *btnOK = nullptr;
    QFrame *btnCancelOuter = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // Runs the dialog's own event loop until it closes.
    virtual void RunModal();
    void showEvent(QShowEvent *event) override;

private:
    void BuildContents();
    void ClearNewEdits();

    QString FOldPassword;
    QString FNewPassword;
    bool FAccepted = false;
};

// The one change-password dialog, set while it exists.
extern TFrmPasswd *FrmPasswd;

// ChangePassword of FrmPasswd; false, with newPassword unchanged, when the dialog does not exist.
bool ChangePassword(const QString &oldPasswordHash, QString &newPassword, const QString &caption);

} // namespace vmk
