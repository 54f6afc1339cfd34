/*
 * Runs a modal change-password dialog and hands the accepted new password back to its caller.
 * ChangePassword stores the old hash, clears the three edits and runs the dialog. btnOKClick
 * checks three things in order: the old text against that hash, the trimmed new password's length,
 * and its match with the confirmation. Only when all three pass does it store the new password and
 * accept. After the run, ChangePassword wipes the edits, passes the result out and blanks its own
 * copy. The free ChangePassword forwards to the global FrmPasswd, which the first dialog built
 * claims and its destructor releases.
 */
#include "users/frm_passwd.h"

#include "core/message_boxes.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "data/password_hash.h"
#include "data/password_rule.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/key_filters.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vmk {

// Later dialogs never take this over, even after the first one is destroyed.
TFrmPasswd *FrmPasswd = nullptr;

TFrmPasswd::TFrmPasswd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPasswd"));
    setModal(true);
    // The fixed size holds the bevel, which spans 16 to 496 across, and the buttons, which span
    // 196 to 228 down.
    setFixedSize(512, 249);
    // A style selector names a class in a namespace with "--" in place of "::"; the edits show
    // "*" for every character, whatever the style's own password character is.
    setStyleSheet(QStringLiteral("vmk--TFrmPasswd, QLineEdit { background-color: rgb(226, 242, 252); }"
                                 "QLineEdit { lineedit-password-character: 42; }"));
    setWindowTitle(GetLangStr("Change Password"));
    BuildContents();
    if (!FrmPasswd)
        FrmPasswd = this;
}

TFrmPasswd::~TFrmPasswd()
{
    if (FrmPasswd == this)
        FrmPasswd = nullptr;
}

void TFrmPasswd::BuildContents()
{
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(16, 16, 480, 160);
    // The members refer to the dialog's own pointers, so assigning row.label and row.edit in the
    // loop sets those pointers. The rows sit 44 pixels apart, starting at y 40.
    const struct {
        QLabel *&label;
        const char *labelName;
        QLineEdit *&edit;
        const char *editName;
        int y;
    } rows[] = {{lblOldPass, "lblOldPass", edtOldPass, "edtOldPass", 40},
                {lblNewPass, "lblNewPass", edtNewPass, "edtNewPass", 84},
                {lblNewPass2, "lblNewPass2", edtNewPass2, "edtNewPass2", 128}};
    for (const auto &row : rows) {
        row.label = new QLabel(this);
        row.label->setObjectName(QLatin1String(row.labelName));
        row.label->setGeometry(40, row.y, 200, 24);
        row.edit = new QLineEdit(this);
        row.edit->setObjectName(QLatin1String(row.editName));
        row.edit->setEchoMode(QLineEdit::Password);
        row.edit->setGeometry(250, row.y, 220, 24);
        QLineEdit *edit = row.edit;
        KeyFilter::Install(edit, [this](QChar &key) { EnterToNextControl(this, key); });
    }
    // btnOK is set through the out parameter, and its text stays empty until SetRescource below.
    btnOKOuter = NewFramedButton(this, "btnOK", "", QRect(150, 196, 100, 32), btnOK, FramedButtonLook{true, 1});
    btnOKOuter->setFocusPolicy(Qt::StrongFocus);
    btnCancelOuter =
        NewFramedButton(this, "btnCancel", "", QRect(270, 196, 100, 32), btnCancel, FramedButtonLook{true, 1});
    btnCancelOuter->setFocusPolicy(Qt::StrongFocus);
    connect(btnOK, &QPushButton::clicked, this, &TFrmPasswd::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmPasswd::btnCancelClick);
    // This must come after the controls are made, because it sets their texts directly.
    SetRescource();
}

void TFrmPasswd::SetRescource()
{
    setWindowTitle(GetLangStr("Change Password"));
    btnOK->setText(GetLangStr("OK"));
    btnCancel->setText(GetLangStr("Cancel"));
    lblOldPass->setText(GetLangStr("Old Password:"));
    lblNewPass->setText(GetLangStr("New Password:"));
    lblNewPass2->setText(GetLangStr("Confirm New Password:"));
}

bool TFrmPasswd::ChangePassword(const QString &oldPasswordHash, QString &newPassword, const QString &caption)
{
    // The caller's caption replaces the translated title until SetRescource runs again.
    setWindowTitle(caption);
    FOldPassword = oldPasswordHash;
    edtOldPass->clear();
    edtNewPass->clear();
    edtNewPass2->clear();
    // Escape and the close box reach reject without passing through btnCancelClick, so this reset
    // is what makes them return false.
    FAccepted = false;
    RunModal();
    // No clear password stays in the dialog once it has been handed over.
    for (QLineEdit *edit : {edtOldPass, edtNewPass, edtNewPass2})
        edit->clear();
    // FNewPassword is set only on acceptance and is cleared after every call, so a rejected run
    // empties the caller's string.
    newPassword = FNewPassword;
    FNewPassword.fill(QLatin1Char(' '));
    FNewPassword.clear();
    return FAccepted;
}

void TFrmPasswd::RunModal()
{
    exec();
}

void TFrmPasswd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This runs after the base class so that focus lands on the old-password edit at every show.
    edtOldPass->setFocus();
}

void TFrmPasswd::ClearNewEdits()
{
    edtNewPass->clear();
    edtNewPass2->clear();
    edtNewPass->setFocus();
}

void TFrmPasswd::btnOKClick()
{
    // The check uses the untrimmed text. On failure, all three edits are wiped, because the new
    // values were typed against an unverified old one.
    if (!VerifyPassword(edtOldPass->text(), FOldPassword)) {
        ShowErrorMsg(QStringLiteral("Old Password is invalid!"));
        edtOldPass->clear();
        edtNewPass->clear();
        edtNewPass2->clear();
        edtOldPass->setFocus();
        return;
    }
    // Only the new password is trimmed before the length rule. For example, "  abc  " is judged as
    // the three characters "abc".
    const QString newPassword = TrimBlanks(edtNewPass->text());
    if (!PasswordLengthAllowed(newPassword)) {
        ShowErrorMsg(QLatin1String(kPasswordLengthMessage));
        ClearNewEdits();
        return;
    }
    // The confirmation is trimmed as well, so entries that differ only in surrounding blanks still
    // match.
    if (newPassword != TrimBlanks(edtNewPass2->text())) {
        ShowErrorMsg(QStringLiteral("Password does not match!"));
        ClearNewEdits();
        return;
    }
    // This is the only place FNewPassword gets a value, and it is reached only after all three
    // checks pass.
    FNewPassword = newPassword;
    FAccepted = true;
    accept();
}

void TFrmPasswd::btnCancelClick()
{
    FAccepted = false;
    reject();
}

bool ChangePassword(const QString &oldPasswordHash, QString &newPassword, const QString &caption)
{
    // Without a dialog, this returns false and leaves newPassword untouched.
    if (!FrmPasswd)
        return false;
    return FrmPasswd->ChangePassword(oldPasswordHash, newPassword, caption);
}

} // namespace vmk
