/*
 * A two-page login dialog, with its pages built in code: the first logs a provider in, the second
 * opens user management with the administrator password. Each showing refills the provider list
 * and clears the edits. Choosing a built-in provider (negative ID) hides the provider password. A
 * provider login finds the chosen ID in qryProviderData, checks the password unless the account is
 * built-in, fills CurrentOperator and accepts. An administrator login hides the dialog, which ends
 * QDialog::exec; the loop in exec then shows user management and runs the dialog again. Cancel and
 * reject set QuitRequested and end with Rejected.
 */
#include "users/frm_login.h"

#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "data/account_store.h"
#include "data/data_module.h"
#include "data/password_hash.h"
#include "data/password_rule.h"
#include "data/password_store.h"
#include "data/schema.h"
#include "users/frm_passwd.h"
#include "users/frm_user_man.h"
#include "users/provider_list.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/window_translation.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace vmk {

// Only the first window constructed sets this, and only that window's destructor clears it.
TfrmLogin *frmLogin = nullptr;

namespace {

// Shared by the dialog, the tab widget and the tab width: (565 - 10) / 2 = 277, so each tab is 273
// px wide.
constexpr int kFormWidth = 565;

QLineEdit *NewPasswordEdit(QWidget *parent, const char *name, const QRect &place)
{
    QLineEdit *edit = NewEdit(parent, name, place);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Every login button sits on the same row (y 170, 100 by 30); button receives the push button
// inside the frame.
ButtonFrame *NewLoginButton(QWidget *parent, const char *name, const char *caption, int x, QPushButton *&button)
{
    ButtonFrame *frame = NewFramedButton(parent, name, caption, QRect(x, 170, 100, 30), button, kDialogButtonLook);
    // Enter in an edit runs its own handler; no button takes it as well.
    button->setAutoDefault(false);
    return frame;
}

} // namespace

// The hints ask for a title bar only, with no system buttons.
TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    setFixedSize(kFormWidth, 281);
    // A style selector names a class in a namespace with "--" in place of "::"; the password
    // edits show "*" for every character, whatever the style's own password character is.
    setStyleSheet(QStringLiteral("vmk--TfrmLogin { background-color: rgb(226, 242, 252); }"
                                 "QLineEdit { lineedit-password-character: 42; }"));

    BuildContents();
    // Centred on the size known before showing; showEvent and event centre it again once the frame
    // is known.
    CentreOnScreen();
    if (!frmLogin)
        frmLogin = this;
}

void TfrmLogin::BuildContents()
{
    pgControl = new QTabWidget(this);
    pgControl->setObjectName(QStringLiteral("pgControl"));
    pgControl->setGeometry(0, 0, kFormWidth, 281);
    const int tabWidth = (kFormWidth - 10) / 2;
    pgControl->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; height: 26px; }").arg(tabWidth - 4));
    BuildDataPage();
    BuildUserPage();
    connect(pgControl, &QTabWidget::currentChanged, this, &TfrmLogin::pgControlChange);
    // Stays guest until FillProvider applies the list's selection on show, so that no page change
    // focuses the provider password before then.
    GGuestSelected = true;
    pgControl->setCurrentIndex(0);
    // Called directly: setting the index that is already current emits no currentChanged.
    PaintTabs();
    // Made after a language was applied, the controls take it now.
    if (DM)
        TranslateWidget(DM->LanMan, this);
}

TfrmLogin::~TfrmLogin()
{
    if (frmLogin == this)
        frmLogin = nullptr;
}

void TfrmLogin::BuildDataPage()
{
    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    pgControl->addTab(ts1, QStringLiteral("Data Management System"));
    lblEnterDataSys = NewLabel(ts1, "lblEnterDataSys", "Enter Diabetes Data Management System", QPoint(40, 24));
    lblProvider = NewLabel(ts1, "lblProvider", "Provider:", QPoint(60, 74));
    cboProvider = NewDropDownList(ts1, "cboProvider", QRect(200, 70, 280, 26));
    lblPassword1 = NewLabel(ts1, "lblPassword1", "Password:", QPoint(60, 118));
    edtProviderPasswd = NewPasswordEdit(ts1, "edtProviderPasswd", QRect(200, 114, 280, 26));
    btnDataOkOuter = NewLoginButton(ts1, "btnDataOk", "OK", 150, btnDataOk);
    btnDataCancelOuter = NewLoginButton(ts1, "btnDataCancel", "Cancel", 300, btnDataCancel);
    lblProvider->setBuddy(cboProvider);
    lblPassword1->setBuddy(edtProviderPasswd);
    // activated fires only on a user's choice; FillProvider's own setCurrentIndex applies the
    // guest rule itself.
    connect(cboProvider, &QComboBox::activated, this, &TfrmLogin::cboProviderChange);
    // Enter in the password edit logs in; the buttons' autoDefault is off, so it runs once.
    connect(edtProviderPasswd, &QLineEdit::returnPressed, this, &TfrmLogin::btnDataOkClick);
    connect(btnDataOk, &QPushButton::clicked, this, &TfrmLogin::btnDataOkClick);
    // Both Cancel buttons run the same handler.
    connect(btnDataCancel, &QPushButton::clicked, this, &TfrmLogin::btnUserCancelClick);
}

void TfrmLogin::BuildUserPage()
{
    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    pgControl->addTab(ts2, QStringLiteral("User Management System"));
    lblEnterUserSys = NewLabel(ts2, "lblEnterUserSys", "Enter Diabetes User Management System", QPoint(40, 24));
    lblPassword2 = NewLabel(ts2, "lblPassword2", "Password:", QPoint(60, 74));
    edtPassword = NewPasswordEdit(ts2, "edtPassword", QRect(200, 70, 280, 26));
    lblConfirm = NewLabel(ts2, "lblConfirm", "Confirm:", QPoint(60, 118));
    edtConfirm = NewPasswordEdit(ts2, "edtConfirm", QRect(200, 114, 280, 26));
    // Shown only while no administrator password is stored; see CheckifEmptyPasswd.
    lblConfirm->hide();
    edtConfirm->hide();
    btnUserOKOuter = NewLoginButton(ts2, "btnUserOK", "OK", 150, btnUserOK);
    btnUserCancelOuter = NewLoginButton(ts2, "btnUserCancel", "Cancel", 300, btnUserCancel);
    lblPassword2->setBuddy(edtPassword);
    lblConfirm->setBuddy(edtConfirm);
    connect(edtPassword, &QLineEdit::returnPressed, this, &TfrmLogin::btnUserOKClick);
    connect(btnUserOK, &QPushButton::clicked, this, &TfrmLogin::btnUserOKClick);
    connect(btnUserCancel, &QPushButton::clicked, this, &TfrmLogin::btnUserCancelClick);
}

void TfrmLogin::PaintTabs()
{
    QTabBar *bar = pgControl->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabTextColor(i, i == pgControl->currentIndex() ? QColor(136, 0, 0) : QColor(Qt::black));
}

void TfrmLogin::CentreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window's position is that of its frame; the frame that a window manager adds is known
    // only once the window is shown, so the window is centred again then.
    const QSize frame = frameGeometry().size();
    // Centre of the available area minus half the frame; for an available area of 0,0,1920,1040
    // and a 575 by 311 frame: (959, 519) - (287, 155) = (672, 364).
    move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
    // Deferred until the pending events are handled, when the window manager may have added the
    // frame.
    QTimer::singleShot(0, this, &TfrmLogin::CentreOnScreen);
}

bool TfrmLogin::event(QEvent *event)
{
    // The window manager tells the frame's size after mapping the window.
    if (event->type() == QEvent::Move && isVisible() && frameGeometry().size() != lastFrameSize_) {
        lastFrameSize_ = frameGeometry().size();
        CentreOnScreen();
    }
    return QDialog::event(event);
}

int TfrmLogin::exec()
{
    // Hiding a dialog ends its modal run, so the administrator login leaves the run, shows user
    // management and starts the run again: the window goes on waiting for a login or Cancel.
    for (;;) {
        // Cleared on each pass; only an administrator login during the run sets it.
        userManagerPending_ = false;
        inModalRun_ = true;
        const int result = QDialog::exec();
        inModalRun_ = false;
        if (!userManagerPending_)
            return result;
        // User management ended the program: Rejected, with QuitRequested left as it was.
        if (!ShowUserManager())
            return QDialog::Rejected;
    }
}

void TfrmLogin::FormShow()
{
    // The list is filled first, so the guest state is current when the focus is chosen.
    FillProvider();
    pgControlChange();
}

void TfrmLogin::pgControlChange()
{
    PaintTabs();
    // Every page change empties all three edits, so no typed password carries over to the other
    // page.
    edtProviderPasswd->clear();
    edtPassword->clear();
    edtConfirm->clear();
    if (pgControl->currentWidget() == ts2) {
        CheckifEmptyPasswd();
        edtPassword->setFocus();
    } else if (!GGuestSelected) {
        edtProviderPasswd->setFocus();
    }
}

void TfrmLogin::FillProvider()
{
    QList<ProviderEntry> entries;
    // Without an open connection the list stays empty and its index becomes -1.
    if (DM && DM->adoConn.IsOpen())
        for (const StoredProvider &provider : ReadProviderNames(DM->adoConn))
            entries.append({provider.fullName, provider.id});
    SetProviderEntries(*cboProvider, std::move(entries));
    const int last = CurrentOperator.LastUser;
    // LastUser is the list position of the last login; out of range it falls back to the first
    // entry, or to -1 on an empty list. With LastUser 5 and three entries: 0.
    cboProvider->setCurrentIndex(last >= 0 && last < cboProvider->count() ? last : (cboProvider->count() ? 0 : -1));
    ApplyGuestRule();
}

void TfrmLogin::ApplyGuestRule()
{
    const QVariant id = cboProvider->currentData();
    // Built-in when the entry's ID is negative; an empty list or an entry without an ID is not
    // guest, so the password shows.
    GGuestSelected = cboProvider->currentIndex() >= 0 && id.isValid() && id.toLongLong() < 0;
    lblPassword1->setVisible(!GGuestSelected);
    edtProviderPasswd->setVisible(!GGuestSelected);
}

void TfrmLogin::cboProviderChange()
{
    ApplyGuestRule();
    edtProviderPasswd->clear();
    if (!GGuestSelected)
        edtProviderPasswd->setFocus();
}

void TfrmLogin::CheckifEmptyPasswd()
{
    // An empty stored administrator password means it has never been set.
    const bool firstRun = CurrentOperator.AdminPassword.isEmpty();
    lblEnterUserSys->setText(firstRun ? GetLangStr("Please set UMS password")
                                      : GetLangStr("Enter Diabetes User Management System"));
    lblEnterUserSys->adjustSize();
    lblConfirm->setVisible(firstRun);
    edtConfirm->setVisible(firstRun);
}

bool TfrmLogin::SetFirstAdminPassword()
{
    QString password = TrimBlanks(edtPassword->text());
    // Only the length refusal keeps the confirmation text.
    const auto refuse = [this](const char *message, bool keepConfirmation) {
        ShowErrorMsg(QLatin1String(message));
        edtPassword->clear();
        if (!keepConfirmation)
            edtConfirm->clear();
        edtPassword->setFocus();
        return false;
    };
    if (password.isEmpty())
        return refuse("Password cannot be empty!", false);
    if (!PasswordLengthAllowed(password))
        return refuse(kPasswordLengthMessage, true);
    // Compares the edits' untrimmed texts; the trimmed text is the one stored.
    if (edtPassword->text() != edtConfirm->text())
        return refuse("Password does not match!", false);
    try {
        // A store that throws shows the translated exception text and leaves the password unset.
        StoreAdminPassword(DM->adoConn, password);
    } catch (const std::exception &e) {
        ShowErrorMsg(GetLangStr("Error in saving data") + QStringLiteral("\r\n") + GetLangStr(e.what()));
        edtPassword->clear();
        edtConfirm->clear();
        edtPassword->setFocus();
        return false;
    }
    // Refreshes the heading and the confirmation edit from CurrentOperator.AdminPassword.
    CheckifEmptyPasswd();
    return true;
}

void TfrmLogin::btnDataOkClick()
{
    const QString password = TrimBlanks(edtProviderPasswd->text());
    const QVariant id = cboProvider->currentData();
    Dataset *providers = DM ? &DM->qryProviderData : nullptr;
    // Locate moves qryProviderData to the row of the chosen ID; every FieldByName below reads that
    // row.
    if (cboProvider->currentIndex() < 0 || !id.isValid() || !providers || !providers->Active() ||
        !providers->Locate(QLatin1String(col::fID), id)) {
        ShowErrorMsg(QStringLiteral("Error occurs"));
        return;
    }
    // A built-in account, by its row's ID, logs in without a password check.
    const bool builtIn = providers->FieldByName(col::fID).AsInteger() < 0;
    if (!builtIn && !VerifyPassword(password, providers->FieldByName(col::fPassword).AsString())) {
        ShowErrorMsg(QStringLiteral("Invalid Password!"));
        edtProviderPasswd->clear();
        edtProviderPasswd->setFocus();
        return;
    }
    auto text = [&](const char *field) { return providers->FieldByName(QLatin1String(field)).AsString(); };
    CurrentOperator.ProviderID = providers->FieldByName(col::fID).AsInteger();
    CurrentOperator.ProviderName = text(col::fFullName);
    const QString middle = text(col::fMiddleName);
    // First "Ann", middle empty, last "Lee" gives "Ann,Lee"; with middle "B", "Ann,B,Lee".
    CurrentOperator.DisplayName = middle.isEmpty()
                                      ? text(col::fFirstName) + u',' + text(col::fLastName)
                                      : text(col::fFirstName) + u',' + middle + u',' + text(col::fLastName);
    QuitRequested = false;
    CurrentOperator.LastUser = cboProvider->currentIndex();
    // Stored so that the next FillProvider preselects this entry.
    StoreLastUser(DM->adoConn, CurrentOperator.LastUser);
    edtProviderPasswd->clear();
    accept();
}

void TfrmLogin::btnUserOKClick()
{
    if (!DM)
        return;
    // On first use the edits set the password, and the same trimmed text is then checked below.
    if (CurrentOperator.AdminPassword.isEmpty() && !SetFirstAdminPassword())
        return;
    const QString password = TrimBlanks(edtPassword->text());
    edtPassword->clear();
    edtConfirm->clear();
    if (!DM->CheckAdminPassword(password)) {
        ShowErrorMsg(QStringLiteral("Invalid Password!"));
        edtPassword->setFocus();
        return;
    }
    // Within exec, hiding ends QDialog::exec and the loop in exec opens user management; otherwise
    // it is opened here and the dialog is shown again unless the program ended.
    if (inModalRun_) {
        userManagerPending_ = true;
        hide();
        return;
    }
    hide();
    if (ShowUserManager())
        show();
}

bool TfrmLogin::ShowUserManager()
{
    // Without a user management window this counts as going on.
    if (!FrmUserMan)
        return true;
    FrmUserMan->ResetView();
    // The kEndProgram result is the only one that returns false.
    return FrmUserMan->exec() != TFrmUserMan::kEndProgram;
}

void TfrmLogin::btnUserCancelClick()
{
    QuitRequested = true;
    edtProviderPasswd->clear();
    edtPassword->clear();
    // Ends a modal run; outside one it only hides the dialog.
    done(QDialog::Rejected);
}

void TfrmLogin::reject()
{
    // Routed through Cancel so that QuitRequested is set as well.
    btnUserCancelClick();
}

void TfrmLogin::AutoLoginGuest()
{
    // ProviderName is set first because Locate searches for it; without the row, ProviderID and
    // QuitRequested keep their values.
    CurrentOperator.ProviderName = QLatin1String(kGuestProviderName);
    CurrentOperator.DisplayName = QLatin1String(kGuestProviderName);
    Dataset *providers = DM ? &DM->qryProviderData : nullptr;
    if (providers && providers->Active() &&
        providers->Locate(QLatin1String(col::fFullName), CurrentOperator.ProviderName)) {
        CurrentOperator.ProviderID = providers->FieldByName(QLatin1String(col::fID)).AsInteger();
        QuitRequested = false;
    } else {
        ShowErrorMsg(QStringLiteral("Error occurs"));
    }
}

} // namespace vmk
