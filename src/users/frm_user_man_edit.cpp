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

QString TranslatedBaseValue(const QVariant &id)
{
    QVariant value;
    if (!DM || DM->LookupValue(QStringLiteral("FValue"), QLatin1String(tbl::Base_Info), value,
                               QStringLiteral("Fid = ?"), {id}) != LookupStatus::Found)
        return {};
    return GetLangStr(VariantToStr(value));
}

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

int SelectedGenderId(const QComboBox &combo)
{
    return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt();
}

void TFrmUserMan::AttachPatientGrid(bool attached)
{
    if (!patientModel_)
        return;
    if (attached && lstPatient->model() != patientModel_.get())
        AttachDatasetView(*lstPatient, *patientModel_);
    else if (!attached)
        lstPatient->setModel(nullptr);
}

void TFrmUserMan::FillGenderCombo()
{
    if (!Built())
        return;
    if (DM)
        FillBaseInfoCombo(*DM, cboPD_Gender, QLatin1String(baseinfo::Gender), false);
}

void TFrmUserMan::FillComboProvider()
{
    EnsureBuilt();
    QList<ProviderEntry> entries;
    if (DM && DM->qryProviderData.Active()) {
        Dataset &providers = DM->qryProviderData;
        for (int row = 0; row < providers.RecordCount(); ++row)
            entries.append({VariantToStr(providers.ValueAt(row, QLatin1String(col::fFullName))),
                            providers.ValueAt(row, QLatin1String(col::fID))});
    }
    SetProviderEntries(*cboSelProvider, std::move(entries));
    cboSelProvider->setCurrentIndex(cboSelProvider->count() ? 0 : -1);
    cboSelProviderChange();
}

void TFrmUserMan::SelectProviderById(qint64 id)
{
    cboSelProvider->setCurrentIndex(IndexOfProvider(*cboSelProvider, id));
}

bool TFrmUserMan::LocateSelectedProvider()
{
    if (!DM || cboSelProvider->currentIndex() < 0)
        return false;
    return DM->qryProviderData.Locate(QLatin1String(col::fID), cboSelProvider->currentData());
}

void TFrmUserMan::cboSelProviderChange()
{
    EnsureBuilt();
    if (ConfirmSaveChanges(false)) {
        if (cboSelProvider->currentIndex() < 0)
            return;
        if (LocateSelectedProvider())
            ShowProviderInfo();
        else
            ShowErrorMsg(QStringLiteral("Error Occurs"));
        lastProviderIndex_ = cboSelProvider->currentIndex();
    } else {
        cboSelProvider->setCurrentIndex(lastProviderIndex_);
    }
}

void TFrmUserMan::ShowProviderInfo()
{
    EnsureBuilt();
    if (!DM || !DM->qryProviderData.Active() || DM->qryProviderData.IsEmpty())
        return;
    Dataset &row = DM->qryProviderData;
    auto text = [&](const char *field) { return VariantToStr(row.FieldByName(QLatin1String(field)).Value()); };
    edtPd_FirstName->setText(text(col::fFirstName));
    edtPD_LastName->setText(text(col::fLastName));
    edtPD_MiddleName->setText(text(col::fMiddleName));
    edtPD_Address->setText(text(col::fAddress));
    edtPD_City->setText(text(col::fCity));
    edtPD_State->setText(text(col::fState));
    edtPD_Phone->setText(text(col::fPhone));
    edtPD_Country->setText(text(col::fCountry));
    const QVariant gender = row.FieldByName(QLatin1String(col::fGender)).Value();
    cboPD_Gender->setCurrentIndex(
        VariantToStr(gender).isEmpty() ? -1 : cboPD_Gender->findText(TranslatedBaseValue(gender), Qt::MatchExactly));
    const bool builtIn = row.FieldByName(QLatin1String(col::fID)).AsInteger() < 0;
    btnDeleteProvider->setEnabled(!builtIn);
    btnChangeProviderPasswd->setEnabled(!builtIn);
}

void TFrmUserMan::ShowPatientInfo()
{
    if (!Built())
        return;
    if (!DM || !DM->qryPatientData.Active() || DM->qryPatientData.IsEmpty()) {
        for (QLineEdit *edit : {edtFirstName, edtLastName, edtMiddleName, edtDateofBirth, cboGender, edtAddress,
                                edtCity, edtState, edtPhone})
            edit->clear();
        return;
    }
    Dataset &row = DM->qryPatientData;
    auto text = [&](const char *field) { return VariantToStr(row.FieldByName(QLatin1String(field)).Value()); };
    edtFirstName->setText(text(col::fFirstName));
    edtLastName->setText(text(col::fLastName));
    edtMiddleName->setText(text(col::fMiddleName));
    const QDateTime birth = row.FieldByName(QLatin1String(col::fBirthDate)).AsDateTime();
    edtDateofBirth->setText(birth.isValid() ? birth.toString(QStringLiteral("yyyy-MM-dd"))
                                            : QStringLiteral("1899-12-30"));
    const QVariant gender = row.FieldByName(QLatin1String(col::fGender)).Value();
    cboGender->setText(gender.isNull() ? QString() : TranslatedBaseValue(gender));
    edtAddress->setText(text(col::fAddress));
    edtCity->setText(text(col::fCity));
    edtState->setText(text(col::fState));
    edtPhone->setText(text(col::fPhone));
}

bool TFrmUserMan::ConfirmSaveChanges(bool refreshAfter)
{
    EnsureBuilt();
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

void TFrmUserMan::ResetView()
{
    EnsureBuilt();
    GModified = false;
    FEditMode = kBrowse;
    btnAddProvider->setEnabled(true);
    btnChangeUMSPasswd->setEnabled(true);
    SetNameEditsEditable(false);
    ShowPasswordButtons(false);
    lblProviderName->setText(GetLangStr("Provider:"));
    cboSelProvider->show();
    AttachPatientGrid(true);
    cboSelProviderChange();
    ShowProviderInfo();
    ShowPatientInfo();
    FormResize();
}

void TFrmUserMan::btnCancelProviderClick()
{
    EnsureBuilt();
    ResetView();
    btnCancelProviderOuter->setFocus();
}

void TFrmUserMan::ShowPasswordButtons(bool visible)
{
    EnsureBuilt();
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_pr_pass1, lbl_pr_pass2, edtpd_pass1, edtpd_pass2})
        w->setVisible(visible);
}

void TFrmUserMan::btnAddProviderClick()
{
    EnsureBuilt();
    if (!ConfirmSaveChanges(false))
        return;
    FEditMode = kAdding;
    SetNameEditsEditable(true);
    for (QLineEdit *edit : {edtPd_FirstName, edtPD_LastName, edtPD_MiddleName, edtPD_Phone, edtPD_Address, edtPD_City,
                            edtPD_State, edtPD_Country, edtpd_pass1, edtpd_pass2})
        edit->clear();
    ShowPasswordButtons(true);
    for (QPushButton *b : {btnDeleteProvider, btnAddProvider, btnChangeProviderPasswd, btnChangeUMSPasswd})
        b->setEnabled(false);
    cboSelProvider->hide();
    lblProviderName->setText(GetLangStr("New Provider"));
    lblProviderName->adjustSize();
    edtPd_FirstName->setFocus();
    AttachPatientGrid(false);
    for (QLineEdit *edit :
         {edtFirstName, edtLastName, edtMiddleName, edtDateofBirth, cboGender, edtAddress, edtCity, edtState, edtPhone})
        edit->clear();
    cboPD_Gender->setCurrentIndex(cboPD_Gender->findText(GetLangStr("Male"), Qt::MatchExactly));
}

bool TFrmUserMan::CheckValidate()
{
    EnsureBuilt();
    if (!CheckNameEdits(edtPd_FirstName, edtPD_LastName))
        return false;
    if (FEditMode != kAdding)
        return true;
    if (!PasswordLengthAllowed(edtpd_pass1->text())) {
        ShowErrorMsg(QLatin1String(kPasswordLengthMessage));
    } else if (edtpd_pass1->text() != edtpd_pass2->text()) {
        ShowErrorMsg(QStringLiteral("Password does not match!"));
    } else {
        return true;
    }
    edtpd_pass1->clear();
    edtpd_pass2->clear();
    edtpd_pass1->setFocus();
    return false;
}

bool TFrmUserMan::CheckDuplicated()
{
    EnsureBuilt();
    QVariant found;
    const QString fullName = edtPd_FirstName->text().trimmed() + u',' + edtPD_LastName->text().trimmed();
    const LookupStatus status = DM ? DM->LookupValue(QLatin1String(col::fFullName), QLatin1String(tbl::Provider_Info),
                                                     found, QStringLiteral("fFullName = ?"), {fullName})
                                   : LookupStatus::Failed;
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

bool TFrmUserMan::SaveCurrentProvider(bool isNew)
{
    EnsureBuilt();
    const int gender = SelectedGenderId(*cboPD_Gender);
    if (gender < 0) {
        ShowErrorMsg(QStringLiteral("Please choose the provider's gender."));
        cboPD_Gender->setFocus();
        return false;
    }
    Dataset &row = DM->qryProviderData;
    try {
        if (isNew) {
            // Hashed before the row exists: a password that cannot be hashed leaves nothing.
            const QString hash = HashPassword(TrimBlanks(edtpd_pass1->text()));
            row.Append();
            row.FieldByName(QLatin1String(col::fPassword)).SetValue(hash);
            const QDateTime now = ClockNow();
            row.FieldByName(QLatin1String(col::fFirst_transfer_date)).SetValue(now);
            row.FieldByName(QLatin1String(col::fLast_transfer_date)).SetValue(now);
        } else {
            row.Edit();
        }
        const QString first = edtPd_FirstName->text().trimmed();
        const QString last = edtPD_LastName->text().trimmed();
        const std::pair<const char *, QVariant> values[] = {{col::fFirstName, first},
                                                            {col::fLastName, last},
                                                            {col::fMiddleName, edtPD_MiddleName->text().trimmed()},
                                                            {col::fFullName, first + u',' + last},
                                                            {col::fGender, gender},
                                                            {col::fAddress, edtPD_Address->text()},
                                                            {col::fCity, edtPD_City->text()},
                                                            {col::fState, edtPD_State->text()},
                                                            {col::fPhone, edtPD_Phone->text()},
                                                            {col::fCountry, edtPD_Country->text()}};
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

void TFrmUserMan::AfterNewProviderSaved()
{
    Dataset &row = DM->qryProviderData;
    const qint64 id = row.FieldByName(QLatin1String(col::fID)).AsInteger();
    btnDeleteProvider->setEnabled(id >= 0);
    btnChangeProviderPasswd->setEnabled(id >= 0);
    btnAddProvider->setEnabled(true);
    btnChangeUMSPasswd->setEnabled(true);
    SetNameEditsEditable(false);
    lblProviderName->setText(GetLangStr("Provider:"));
    cboSelProvider->show();
    AddProviderEntry(*cboSelProvider, {row.FieldByName(QLatin1String(col::fFullName)).AsString(), id});
    SelectProviderById(id);
    lastProviderIndex_ = cboSelProvider->currentIndex();
}

bool TFrmUserMan::SaveProvider(bool showMessage)
{
    EnsureBuilt();
    if (!DM || (cboSelProvider->currentIndex() < 0 && !cboSelProvider->isHidden()) || !CheckValidate())
        return false;
    if (FEditMode == kAdding) {
        if (!CheckDuplicated()) {
            edtPd_FirstName->setFocus();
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
        RenameProviderEntry(*cboSelProvider, saved.FieldByName(QLatin1String(col::fID)).Value(),
                            saved.FieldByName(QLatin1String(col::fFullName)).AsString());
    }
    ShowPasswordButtons(false);
    edtpd_pass1->clear();
    edtpd_pass2->clear();
    GModified = false;
    FEditMode = kBrowse;
    btnSaveProviderOuter->setFocus();
    AttachPatientGrid(true);
    ShowPatientInfo();
    if (showMessage)
        ShowInfoMsg(QStringLiteral("Provider data has been saved!"));
    return true;
}

void TFrmUserMan::btnSaveProviderClick()
{
    EnsureBuilt();
    SaveProvider(true);
}

bool TFrmUserMan::DeleteCurrentProvider()
{
    EnsureBuilt();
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
    EnsureBuilt();
    if (!DM || !LocateSelectedProvider())
        return;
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
    GModified = false;
    FEditMode = kBrowse;
    if (!DeleteCurrentProvider())
        return;
    DeleteComboItem(cboSelProvider);
    cboSelProviderChange();
    ShowInfoMsg(QStringLiteral("Provider data has been deleted!"));
}

void TFrmUserMan::btnChangeProviderPasswdClick()
{
    EnsureBuilt();
    if (!DM || !ConfirmSaveChanges(true) || !LocateSelectedProvider())
        return;
    Dataset &row = DM->qryProviderData;
    if (row.FieldByName(QLatin1String(col::fID)).AsInteger() < 0) {
        ShowErrorMsg(QStringLiteral("You cannot change the password of the default Provider!"));
        return;
    }
    QString newPassword;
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
    EnsureBuilt();
    if (!DM || !ConfirmSaveChanges(true))
        return;
    QString newPassword;
    if (!ChangePassword(CurrentOperator.AdminPassword, newPassword, btnChangeUMSPasswd->text()))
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
    EnsureBuilt();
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
    EnsureBuilt();
    if (ConfirmSaveChanges(false) && AskYesNo(QStringLiteral("Do you want to exit the software?")) == MsgResult::Yes)
        TerminateApplication();
}

void TFrmUserMan::TerminateApplication()
{
    QuitRequested = true;
    done(kEndProgram);
    QCoreApplication::exit(0);
}

void TFrmUserMan::mnuUM_ContentClick()
{
    const QString guide = AppPath + QString::number(GlobalOption.LanguageID) + QStringLiteral("/UserGuide.pdf");
    if (!IsRegularFile(guide) || !Ui().OpenUrl(QUrl::fromLocalFile(guide)))
        ShowInfoMsg(QStringLiteral("Can not load pdf file. Please check if the pdf reader is installed!"));
}

void TFrmUserMan::mnuUM_AoutClick()
{
    if (FrmAbout)
        FrmAbout->exec();
}

} // namespace vmk
