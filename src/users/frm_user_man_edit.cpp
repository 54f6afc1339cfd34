/*
 * Drives the user-management window's provider editing: browsing providers, adding, saving and
 * deleting them, changing passwords, and closing the window. The provider list selects a row by
 * fID, LocateSelectedProvider moves the DM->qryProviderData cursor to it, and ShowProviderInfo
 * copies that row into the edits. Shared state is GModified (unsaved edits), FEditMode (kBrowse or
 * kAdding) and lastProviderIndex_ (the entry whose data the edits hold). Every action that leaves
 * the current row first calls ConfirmSaveChanges, whose Yes answer runs the same SaveProvider path
 * as the Save button.
 */
#include "users/frm_user_man.h"

#include "core/clock.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/number_routines.h"
#include "core/picture_file.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "core/variant_conv.h"
#include "data/account_store.h"
#include "data/data_module.h"
#include "data/password_hash.h"
#include "data/password_rule.h"
#include "data/password_store.h"
#include "data/schema.h"
#include "dialogs/frm_about.h"
#include "users/frm_passwd.h"
#include "users/provider_list.h"
#include "widgets/data_module_combos.h"
#include "widgets/dataset_model.h"
#include "widgets/form_controls.h"
#include "widgets/name_edits.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <exception>

namespace vmk {
namespace {

// Returns the FValue of the Base_Info row whose Fid equals id, passed through translation. A
// missing data module, or any lookup result other than Found, gives an empty string.
QString TranslatedBaseValue(const QVariant &id)
{
    QVariant value;
    if (!DM || DM->LookupValue(QStringLiteral("FValue"), QLatin1String(tbl::Base_Info), value,
                               QStringLiteral("Fid = ?"), {id}) != LookupStatus::Found)
        return {};
    return GetLangStr(VariantToStr(value));
}

// Database errors supply their own message. For any other exception, what() is decoded as local
// 8-bit text and then translated.
QString ErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DatabaseError *>(&e))
        return db->Message();
    return GetLangStr(QString::fromLocal8Bit(e.what()));
}

void ShowSavingError(const std::exception &e)
{
    ShowErrorMsg(GetLangStr("Error in saving data") + QStringLiteral("\r\n") + ErrorText(e));
}

} // namespace

// Gives -1 when nothing is selected and otherwise the item's data as an int; SaveCurrentProvider
// treats a negative result as no gender chosen.
int SelectedGenderId(const QComboBox &combo)
{
    return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt();
}

// Does nothing until patientModel_ exists. The model comparison keeps the grid from being attached
// again while it already shows this model.
void TFrmUserMan::AttachPatientGrid(bool attached)
{
    UserManControls &ui = Controls();
    if (!patientModel_)
        return;
    if (attached && ui.lstPatient->model() != patientModel_.get())
        AttachDatasetView(*ui.lstPatient, *patientModel_);
    else if (!attached)
        ui.lstPatient->setModel(nullptr);
}

void TFrmUserMan::FillGenderCombo()
{
    // Before the controls are built there is no combo to fill.
    if (!Built())
        return;
    UserManControls &ui = Controls();
    if (DM)
        FillBaseInfoCombo(*DM, ui.cboPD_Gender, QLatin1String(baseinfo::Gender), false);
}

// Builds the entries from every row of qryProviderData, or from none when the dataset is inactive.
// SetProviderEntries sorts them and clears the selection, so index 0 is the first name in provider
// order. The change handler then moves the cursor and the fields to that entry.
void TFrmUserMan::FillComboProvider()
{
    UserManControls &ui = Controls();
    QList<ProviderEntry> entries;
    if (DM && DM->qryProviderData.Active()) {
        Dataset &providers = DM->qryProviderData;
        for (int row = 0; row < providers.RecordCount(); ++row)
            entries.append({VariantToStr(providers.ValueAt(row, QLatin1String(col::fFullName))),
                            providers.ValueAt(row, QLatin1String(col::fID))});
    }
    SetProviderEntries(*ui.cboSelProvider, std::move(entries));
    // An empty list stays at -1, and cboSelProviderChange then returns before locating anything.
    ui.cboSelProvider->setCurrentIndex(ui.cboSelProvider->count() ? 0 : -1);
    cboSelProviderChange();
}

void TFrmUserMan::SelectProviderById(qint64 id)
{
    UserManControls &ui = Controls();
    ui.cboSelProvider->setCurrentIndex(IndexOfProvider(*ui.cboSelProvider, id));
}

// Moves the qryProviderData cursor to the row whose fID equals the selected entry's data. Returns
// false when there is no data module, no selection, or no matching row.
bool TFrmUserMan::LocateSelectedProvider()
{
    UserManControls &ui = Controls();
    if (!DM || ui.cboSelProvider->currentIndex() < 0)
        return false;
    return DM->qryProviderData.Locate(QLatin1String(col::fID), ui.cboSelProvider->currentData());
}

void TFrmUserMan::cboSelProviderChange()
{
    UserManControls &ui = Controls();
    // Pending edits are settled before the switch. On Cancel the combo goes back to
    // lastProviderIndex_, the entry whose data the edits still hold.
    if (ConfirmSaveChanges(false)) {
        if (ui.cboSelProvider->currentIndex() < 0)
            return;
        if (LocateSelectedProvider())
            ShowProviderInfo();
        else
            ShowErrorMsg(QStringLiteral("Error Occurs"));
        // This is stored only after the switch is settled, so a later cancelled switch can return
        // to this entry.
        lastProviderIndex_ = ui.cboSelProvider->currentIndex();
    } else {
        ui.cboSelProvider->setCurrentIndex(lastProviderIndex_);
    }
}

// Reads whichever row the cursor is on, so callers locate the provider first.
void TFrmUserMan::ShowProviderInfo()
{
    UserManControls &ui = Controls();
    if (!DM || !DM->qryProviderData.Active() || DM->qryProviderData.IsEmpty())
        return;
    Dataset &row = DM->qryProviderData;
    auto text = [&](const char *field) { return VariantToStr(row.FieldByName(QLatin1String(field)).Value()); };
    ui.edtPd_FirstName->setText(text(col::fFirstName));
    ui.edtPD_LastName->setText(text(col::fLastName));
    ui.edtPD_MiddleName->setText(text(col::fMiddleName));
    ui.edtPD_Address->setText(text(col::fAddress));
    ui.edtPD_City->setText(text(col::fCity));
    ui.edtPD_State->setText(text(col::fState));
    ui.edtPD_Phone->setText(text(col::fPhone));
    ui.edtPD_Country->setText(text(col::fCountry));
    const QVariant gender = row.FieldByName(QLatin1String(col::fGender)).Value();
    // The stored gender is an id. It is turned into its translated text and matched exactly
    // against the combo items; an empty value, or text with no match, leaves the combo at -1.
    ui.cboPD_Gender->setCurrentIndex(
        VariantToStr(gender).isEmpty() ? -1 : ui.cboPD_Gender->findText(TranslatedBaseValue(gender), Qt::MatchExactly));
    // Rows with a negative fID are built-in accounts, so deleting them and changing their password
    // are both switched off.
    const bool builtIn = row.FieldByName(QLatin1String(col::fID)).AsInteger() < 0;
    ui.btnDeleteProvider->setEnabled(!builtIn);
    ui.btnChangeProviderPasswd->setEnabled(!builtIn);
}

void TFrmUserMan::ShowPatientInfo()
{
    if (!Built())
        return;
    UserManControls &ui = Controls();
    if (!DM || !DM->qryPatientData.Active() || DM->qryPatientData.IsEmpty()) {
        for (QLineEdit *edit : {ui.edtFirstName, ui.edtLastName, ui.edtMiddleName, ui.edtDateofBirth, ui.cboGender,
                                ui.edtAddress, ui.edtCity, ui.edtState, ui.edtPhone})
            edit->clear();
        return;
    }
    Dataset &row = DM->qryPatientData;
    auto text = [&](const char *field) { return VariantToStr(row.FieldByName(QLatin1String(field)).Value()); };
    ui.edtFirstName->setText(text(col::fFirstName));
    ui.edtLastName->setText(text(col::fLastName));
    ui.edtMiddleName->setText(text(col::fMiddleName));
    const QDateTime birth = row.FieldByName(QLatin1String(col::fBirthDate)).AsDateTime();
    // A valid date shows as yyyy-MM-dd, for example 2001-03-04; an invalid or null date shows the
    // fixed text instead.
    ui.edtDateofBirth->setText(birth.isValid() ? birth.toString(QStringLiteral("yyyy-MM-dd"))
                                               : QStringLiteral("1899-12-30"));
    const QVariant gender = row.FieldByName(QLatin1String(col::fGender)).Value();
    ui.cboGender->setText(gender.isNull() ? QString() : TranslatedBaseValue(gender));
    ui.edtAddress->setText(text(col::fAddress));
    ui.edtCity->setText(text(col::fCity));
    ui.edtState->setText(text(col::fState));
    ui.edtPhone->setText(text(col::fPhone));
}

// Returns true when the caller may go on: either nothing was modified, the edits were saved, or
// they were discarded. No discards them through btnCancelProviderClick, which resets the whole
// view. Cancel, or any other answer, returns false and keeps the edits. refreshAfter re-reads the
// row after a true result.
bool TFrmUserMan::ConfirmSaveChanges(bool refreshAfter)
{
    if (!GModified)
        return true;
    bool result = false;
    switch (AskYesNoCancel(QStringLiteral("Changes not saved! Do you want to save the changes?"))) {
    case MsgResult::Yes:
        result = SaveProvider(false);
        break;
    case MsgResult::No:
        btnCancelProviderClick();
        result = true;
        break;
    default:
        return false;
    }
    if (result && refreshAfter)
        ShowProviderInfo();
    return result;
}

// GModified and FEditMode are cleared first. ConfirmSaveChanges returns at once when GModified is
// false, so the cboSelProviderChange call below re-syncs the cursor without asking again.
void TFrmUserMan::ResetView()
{
    UserManControls &ui = Controls();
    GModified = false;
    FEditMode = kBrowse;
    ui.btnAddProvider->setEnabled(true);
    ui.btnChangeUMSPasswd->setEnabled(true);
    SetNameEditsEditable(false);
    ShowPasswordButtons(false);
    ui.lblProviderName->setText(GetLangStr("Provider:"));
    ui.cboSelProvider->show();
    AttachPatientGrid(true);
    cboSelProviderChange();
    ShowProviderInfo();
    ShowPatientInfo();
    FormResize();
}

void TFrmUserMan::btnCancelProviderClick()
{
    UserManControls &ui = Controls();
    ResetView();
    ui.btnCancelProviderOuter->setFocus();
}

// These password labels and edits are only needed while a new provider is being added.
void TFrmUserMan::ShowPasswordButtons(bool visible)
{
    UserManControls &ui = Controls();
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui.lbl_pr_pass1, ui.lbl_pr_pass2, ui.edtpd_pass1, ui.edtpd_pass2})
        w->setVisible(visible);
}

// Enters adding mode once pending edits are settled. Buttons that act on an existing row are
// disabled, and the provider list is hidden; SaveProvider reads that hidden state to skip its
// selection check. The patient grid is detached and its fields cleared, because a new provider has
// no patients.
void TFrmUserMan::btnAddProviderClick()
{
    UserManControls &ui = Controls();
    if (!ConfirmSaveChanges(false))
        return;
    FEditMode = kAdding;
    SetNameEditsEditable(true);
    for (QLineEdit *edit :
         {ui.edtPd_FirstName, ui.edtPD_LastName, ui.edtPD_MiddleName, ui.edtPD_Phone, ui.edtPD_Address, ui.edtPD_City,
          ui.edtPD_State, ui.edtPD_Country, ui.edtpd_pass1, ui.edtpd_pass2})
        edit->clear();
    ShowPasswordButtons(true);
    for (QPushButton *b : {ui.btnDeleteProvider, ui.btnAddProvider, ui.btnChangeProviderPasswd, ui.btnChangeUMSPasswd})
        b->setEnabled(false);
    ui.cboSelProvider->hide();
    ui.lblProviderName->setText(GetLangStr("New Provider"));
    ui.lblProviderName->adjustSize();
    ui.edtPd_FirstName->setFocus();
    AttachPatientGrid(false);
    for (QLineEdit *edit : {ui.edtFirstName, ui.edtLastName, ui.edtMiddleName, ui.edtDateofBirth, ui.cboGender,
                            ui.edtAddress, ui.edtCity, ui.edtState, ui.edtPhone})
        edit->clear();
    // The default gender is the item whose text equals the translated "Male"; with no such item
    // the combo stays at -1.
    ui.cboPD_Gender->setCurrentIndex(ui.cboPD_Gender->findText(GetLangStr("Male"), Qt::MatchExactly));
}

// Names are always checked, but passwords only in adding mode, since an existing provider's
// password changes through its own dialog. A failed password rule clears both password fields and
// puts focus on the first.
bool TFrmUserMan::CheckValidate()
{
    UserManControls &ui = Controls();
    if (!CheckNameEdits(ui.edtPd_FirstName, ui.edtPD_LastName))
        return false;
    if (FEditMode != kAdding)
        return true;
    if (!PasswordLengthAllowed(ui.edtpd_pass1->text())) {
        ShowErrorMsg(QLatin1String(kPasswordLengthMessage));
    } else if (ui.edtpd_pass1->text() != ui.edtpd_pass2->text()) {
        ShowErrorMsg(QStringLiteral("Password does not match!"));
    } else {
        return true;
    }
    ui.edtpd_pass1->clear();
    ui.edtpd_pass2->clear();
    ui.edtpd_pass1->setFocus();
    return false;
}

bool TFrmUserMan::CheckDuplicated()
{
    UserManControls &ui = Controls();
    QVariant found;
    // This is the same first,last form that SaveCurrentProvider stores in fFullName; for example,
    // "Anna" and " Berg " give "Anna,Berg".
    const QString fullName = ui.edtPd_FirstName->text().trimmed() + u',' + ui.edtPD_LastName->text().trimmed();
    const LookupStatus status = DM ? DM->LookupValue(QLatin1String(col::fFullName), QLatin1String(tbl::Provider_Info),
                                                     found, QStringLiteral("fFullName = ?"), {fullName})
                                   : LookupStatus::Failed;
    // A failed lookup stops the save with an error. A non-empty result means the name is already
    // taken.
    if (status == LookupStatus::Failed) {
        ShowErrorMsg(QStringLiteral("Error in saving data"));
        return false;
    }
    if (!VariantToStr(found).isEmpty()) {
        ShowWarningMsg(QStringLiteral("The same provider already exists!"));
        return false;
    }
    return true;
}

// Gender is checked before the dataset is touched. On any exception, a row still in Edit or Insert
// state is cancelled, so the dataset is not left in the middle of a change, and the error is
// shown.
bool TFrmUserMan::SaveCurrentProvider(bool isNew)
{
    UserManControls &ui = Controls();
    const int gender = SelectedGenderId(*ui.cboPD_Gender);
    if (gender < 0) {
        ShowErrorMsg(QStringLiteral("Please choose the provider's gender."));
        ui.cboPD_Gender->setFocus();
        return false;
    }
    Dataset &row = DM->qryProviderData;
    try {
        if (isNew) {
            // Hashed before the row exists: a password that cannot be hashed leaves nothing.
            const QString hash = HashPassword(TrimBlanks(ui.edtpd_pass1->text()));
            row.Append();
            row.FieldByName(QLatin1String(col::fPassword)).SetValue(hash);
            // A single timestamp fills both transfer dates, so they are equal on a new row.
            const QDateTime now = ClockNow();
            row.FieldByName(QLatin1String(col::fFirst_transfer_date)).SetValue(now);
            row.FieldByName(QLatin1String(col::fLast_transfer_date)).SetValue(now);
        } else {
            row.Edit();
        }
        const QString first = ui.edtPd_FirstName->text().trimmed();
        const QString last = ui.edtPD_LastName->text().trimmed();
        const std::pair<const char *, QVariant> values[] = {{col::fFirstName, first},
                                                            {col::fLastName, last},
                                                            {col::fMiddleName, ui.edtPD_MiddleName->text().trimmed()},
                                                            {col::fFullName, first + u',' + last},
                                                            {col::fGender, gender},
                                                            {col::fAddress, ui.edtPD_Address->text()},
                                                            {col::fCity, ui.edtPD_City->text()},
                                                            {col::fState, ui.edtPD_State->text()},
                                                            {col::fPhone, ui.edtPD_Phone->text()},
                                                            {col::fCountry, ui.edtPD_Country->text()}};
        for (const auto &[field, value] : values)
            row.FieldByName(QLatin1String(field)).SetValue(value);
        row.Post();
    } catch (const std::exception &e) {
        if (row.State() == DataSetState::Edit || row.State() == DataSetState::Insert)
            row.Cancel();
        ShowSavingError(e);
        return false;
    }
    return true;
}

// Reads fID from the current qryProviderData row after the post. The new entry is added to the
// list in sorted order and selected. It also becomes lastProviderIndex_, so a later cancelled
// switch returns to it.
void TFrmUserMan::AfterNewProviderSaved()
{
    UserManControls &ui = Controls();
    Dataset &row = DM->qryProviderData;
    const qint64 id = row.FieldByName(QLatin1String(col::fID)).AsInteger();
    ui.btnDeleteProvider->setEnabled(id >= 0);
    ui.btnChangeProviderPasswd->setEnabled(id >= 0);
    ui.btnAddProvider->setEnabled(true);
    ui.btnChangeUMSPasswd->setEnabled(true);
    SetNameEditsEditable(false);
    ui.lblProviderName->setText(GetLangStr("Provider:"));
    ui.cboSelProvider->show();
    AddProviderEntry(*ui.cboSelProvider, {row.FieldByName(QLatin1String(col::fFullName)).AsString(), id});
    SelectProviderById(id);
    lastProviderIndex_ = ui.cboSelProvider->currentIndex();
}

bool TFrmUserMan::SaveProvider(bool showMessage)
{
    UserManControls &ui = Controls();
    // A hidden list means adding mode, where an empty selection is expected. A visible list with
    // no selection has no row to save.
    if (!DM || (ui.cboSelProvider->currentIndex() < 0 && !ui.cboSelProvider->isHidden()) || !CheckValidate())
        return false;
    if (FEditMode == kAdding) {
        if (!CheckDuplicated()) {
            ui.edtPd_FirstName->setFocus();
            return false;
        }
        if (!SaveCurrentProvider(true))
            return false;
        AfterNewProviderSaved();
    } else {
        if (!SaveCurrentProvider(false))
            return false;
        // The saved row's own entry: when the save answers a switch to another provider, the
        // list already selects that other one.
        const Dataset &saved = DM->qryProviderData;
        RenameProviderEntry(*ui.cboSelProvider, saved.FieldByName(QLatin1String(col::fID)).Value(),
                            saved.FieldByName(QLatin1String(col::fFullName)).AsString());
    }
    // Both branches end here, back in browse mode with the password fields hidden and emptied.
    ShowPasswordButtons(false);
    ui.edtpd_pass1->clear();
    ui.edtpd_pass2->clear();
    GModified = false;
    FEditMode = kBrowse;
    ui.btnSaveProviderOuter->setFocus();
    AttachPatientGrid(true);
    ShowPatientInfo();
    // ConfirmSaveChanges passes false here, so a save made while switching rows shows no message.
    if (showMessage)
        ShowInfoMsg(QStringLiteral("Provider data has been saved!"));
    return true;
}

void TFrmUserMan::btnSaveProviderClick()
{
    SaveProvider(true);
}

// The dataset row is deleted inside DeleteProviderWithRecords through the callback. If that fails,
// the dataset is refreshed and positioned on the same fID. Errors from this recovery are
// swallowed, so the user sees the original error.
bool TFrmUserMan::DeleteCurrentProvider()
{
    Dataset &providers = DM->qryProviderData;
    const QVariant id = providers.FieldByName(QLatin1String(col::fID)).Value();
    try {
        DeleteProviderWithRecords(DM->adoConn, id, [&providers] { providers.Delete(); });
    } catch (const std::exception &e) {
        // The rollback brought the rows back; the dataset shows them again.
        try {
            providers.Refresh();
            providers.Locate(QLatin1String(col::fID), id);
        } catch (const std::exception &) {
        }
        ShowSavingError(e);
        return false;
    }
    return true;
}

void TFrmUserMan::btnDeleteProviderClick()
{
    UserManControls &ui = Controls();
    if (!DM || !LocateSelectedProvider())
        return;
    // A negative fID marks the built-in account.
    if (DM->qryProviderData.FieldByName(QLatin1String(col::fID)).AsInteger() < 0) {
        ShowWarningMsg(QStringLiteral("You cannot delete the default account!"));
        return;
    }
    if (FEditMode == kAdding)
        return;
    // The question names the account that is about to go, as the row that will be deleted.
    const QString question =
        GetLangStr("Deleting a provider will delete all patients associated with this provider and all "
                   "records associated with these patients. Are you sure you want to delete the provider, "
                   "patients and records?") +
        QStringLiteral("\n\n") + GetLangStr("Provider:") + u' ' +
        DM->qryProviderData.FieldByName(QLatin1String(col::fFullName)).AsString();
    if (AskYesNo(question) != MsgResult::Yes)
        return;
    // State is cleared before deleting so the following cboSelProviderChange does not offer to
    // save edits of a row that no longer exists.
    GModified = false;
    FEditMode = kBrowse;
    if (!DeleteCurrentProvider())
        return;
    // After the list item is removed, the handler moves the cursor and fields to whatever entry
    // the list then selects.
    DeleteComboItem(ui.cboSelProvider);
    cboSelProviderChange();
    ShowInfoMsg(QStringLiteral("Provider data has been deleted!"));
}

void TFrmUserMan::btnChangeProviderPasswdClick()
{
    // Pending edits are settled, and the fields re-read, before the cursor moves to the selected
    // provider.
    if (!DM || !ConfirmSaveChanges(true) || !LocateSelectedProvider())
        return;
    Dataset &row = DM->qryProviderData;
    if (row.FieldByName(QLatin1String(col::fID)).AsInteger() < 0) {
        ShowErrorMsg(QStringLiteral("You cannot change the password of the default Provider!"));
        return;
    }
    QString newPassword;
    // ChangePassword gets the stored password value and fills newPassword. A false result means
    // nothing is stored.
    if (!ChangePassword(row.FieldByName(QLatin1String(col::fPassword)).AsString(), newPassword,
                        GetLangStr("Change Provider Password")))
        return;
    try {
        StoreProviderPassword(row, newPassword);
    } catch (const std::exception &e) {
        ShowSavingError(e);
        return;
    }
    ShowInfoMsg(QStringLiteral("The provider's password has been changed!"));
}

void TFrmUserMan::btnChangeUMSPasswdClick()
{
    UserManControls &ui = Controls();
    if (!DM || !ConfirmSaveChanges(true))
        return;
    QString newPassword;
    // Uses the same flow for the user-management password: it is checked against
    // CurrentOperator.AdminPassword and written through the connection.
    if (!ChangePassword(CurrentOperator.AdminPassword, newPassword, ui.btnChangeUMSPasswd->text()))
        return;
    try {
        StoreAdminPassword(DM->adoConn, newPassword);
    } catch (const std::exception &e) {
        ShowSavingError(e);
        return;
    }
    ShowInfoMsg(QStringLiteral("Password of UMS has been changed!"));
}

void TFrmUserMan::mnuUM_ReturnLoginClick()
{
    // closeEvent reads and resets this flag to tell a return to login from an exit.
    GReturnToLogin = true;
    close();
}

void TFrmUserMan::reject()
{
    close();
}

void TFrmUserMan::closeEvent(QCloseEvent *event)
{
    // The window is hidden through done(), never by accepting the event: Escape arrives here
    // through reject().
    event->ignore();
    // Return to login: once the edits are settled, the dialog ends with Rejected. Otherwise the
    // exit question comes first and the edits are settled after it.
    if (GReturnToLogin) {
        GReturnToLogin = false;
        if (ConfirmSaveChanges(false))
            done(QDialog::Rejected);
        return;
    }
    if (AskYesNo(QStringLiteral("Do you want to exit the software?")) == MsgResult::Yes && ConfirmSaveChanges(false))
        TerminateApplication();
}

void TFrmUserMan::mnuUM_ExitClick()
{
    // This menu path settles the edits before asking the exit question, the reverse of
    // closeEvent's order.
    if (ConfirmSaveChanges(false) && AskYesNo(QStringLiteral("Do you want to exit the software?")) == MsgResult::Yes)
        TerminateApplication();
}

void TFrmUserMan::TerminateApplication()
{
    // The flag is set first, then the dialog ends with kEndProgram, then the event loop is told to
    // exit with code 0.
    QuitRequested = true;
    done(kEndProgram);
    QCoreApplication::exit(0);
}

void TFrmUserMan::mnuUM_ContentClick()
{
    // For example, an AppPath of "C:/app/" with LanguageID 1 gives "C:/app/1/UserGuide.pdf". The
    // message appears when that file is missing or cannot be opened.
    const QString guide = AppPath + QString::number(GlobalOption.LanguageID) + QStringLiteral("/UserGuide.pdf");
    if (!IsRegularFile(guide) || !Ui().OpenUrl(QUrl::fromLocalFile(guide)))
        ShowInfoMsg(QStringLiteral("Can not load pdf file. Please check if the pdf reader is installed!"));
}

void TFrmUserMan::mnuUM_AoutClick()
{
    // The about dialog is shown modally only when it exists.
    if (FrmAbout)
        FrmAbout->exec();
}

} // namespace vmk
