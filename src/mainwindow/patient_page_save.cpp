// Checking, storing, adding and deleting patients on the patient page, and the provider's
// password.

#include "core/clock.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "data/data_module.h"
#include "data/glucose.h"
#include "data/password_store.h"
#include "data/patient_readings.h"
#include "data/schema.h"
#include "mainwindow/frm_main.h"
#include "users/frm_passwd.h"
#include "widgets/data_module_combos.h"
#include "widgets/date_edit.h"
#include "widgets/form_controls.h"
#include "widgets/name_edits.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>
#include <cmath>
#include <exception>

namespace vmk {

namespace {

constexpr uint32_t kNameEditColor = 16577250;

// A mmol/L target text in mg/dL, the fallback when it is no number; half to even, as stored
// values have always been rounded.
int MgFromMmolText(const QString &text, float fallback)
{
    float value = 0;
    if (!TryStrToFloatAnySep(text, value))
        value = fallback;
    // std::nearbyint rounds in the current rounding mode, which by default sends halves to the
    // even integer. For example, a product of 100.5 stores 100 and a product of 101.5 stores 102.
    // A text that does not parse is converted from the caller's default target rather than from 0.
    return static_cast<int>(std::nearbyint(double(value) * kMgPerMmol));
}

// A typed mmol/L target as the decimal number it reads ("7.2" is 7.2, not the nearest float),
// 0 when it is no number.
double TypedTarget(const QString &text)
{
    float value = 0;
    if (!TryStrToFloatAnySep(text, value))
        return 0;
    // The shortest text that reads back as this float is the one typed.
    char buffer[64];
    // to_chars without a precision writes the shortest digits that read back as the same float, so
    // 7.2f becomes "7.2". Reading those digits as a double then gives 7.2, not the float's exact
    // 7.19999980926…
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double typed = 0;
    std::from_chars(buffer, written.ptr, typed);
    return typed;
}

// The text is trimmed first, so " 100 " reads as 100. Any text that is not a whole number,
// including "100.5" or an empty text, gives the fallback.
int IntegerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Unlike IntegerOr, this does not trim, so callers trim each part before passing it.
int DatePartOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

bool TFrmMain::ValidatePatientInfo()
{
    if (!CheckNameEdits(edtFirstName, edtLastName))
        return false;
    SetFixedDateFormats();
    const QDate birth = edtDateOfBirth->Date();
    // The check stops at the first failure. A birth date is compared as the start of its day, so
    // today passes and any later day is rejected, as is a date that did not parse.
    if (!birth.isValid() || birth.startOfDay() > ClockNow()) {
        ShowErrorMsg(QStringLiteral("Invalid datetime format!"));
        edtDateOfBirth->setFocus();
        return false;
    }
    return true;
}

// The bounds come from the set that matches the display unit: the plain options when the display
// shows the stored unit, and the options ending in 1 otherwise.
bool TFrmMain::ValidateRangeBounds(QLineEdit *edit)
{
    const TGlobalOption &o = GlobalOption;
    const bool stored = DisplayIsStoredUnit();
    const float maxHi = stored ? o.MaxHi : o.MaxHi1;
    const float minHi = stored ? o.MinHi : o.MinHi1;
    const float maxLow = stored ? o.MaxLow : o.MaxLow1;
    const float minLow = stored ? o.MinLow : o.MinLow1;
    const struct {
        QLineEdit *edit;
        bool bounded;
        float low;
        float high;
    } checks[] = {{edtRangeHigh, true, minHi, maxHi}, {edtRangeLow, true, minLow, maxLow}, {edtRangeHypo, false, 0, 0}};
    for (const auto &c : checks) {
        // Each edit's text is replaced by its normalized form before it is parsed, so the value
        // checked is the one left on screen.
        c.edit->setText(NormalizeRangeText(c.edit->text()));
        float value = 0;
        const bool ok =
            TryStrToFloatAnySep(c.edit->text(), value) && (!c.bounded || (value >= c.low && value <= c.high));
        if (!ok) {
            ShowErrorMsg(GetLangStr("Invalid_Range_Warning"));
            c.edit->setFocus();
            return false;
        }
    }
    // Once all bounds pass, the relative order of the three values is checked next. The edit that
    // had the focus, or null for none, chooses the wording of the message.
    return ValidateRangeOrder(edit);
}

bool TFrmMain::ValidateRangeOrder(QLineEdit *edit)
{
    // The order check reports success without checking when the patient is unchanged, or while
    // SavePatient or the bounce guard below has switched checks off.
    if (!PatientChanged || !RangeCheckOn)
        return true;
    float high = 0, low = 0, hypo = 0;
    TryStrToFloatAnySep(edtRangeHigh->text(), high);
    TryStrToFloatAnySep(edtRangeLow->text(), low);
    TryStrToFloatAnySep(edtRangeHypo->text(), hypo);
    RangeCheckOn = true;
    // Only a call from the low edit blames the low edit. From high, hypo or a null edit, the other
    // edit is blamed. For example, with high 10 and low 12, a call from low shows "Low value must
    // be less than High!" and focuses low; any other call shows the High message and focuses high.
    const bool fromLow = edit == edtRangeLow;
    QLineEdit *wrong = nullptr;
    if (low >= high) {
        ShowErrorMsg(fromLow ? QStringLiteral("Low value must be less than High!")
                             : QStringLiteral("High value must be greater than Low!"));
        wrong = fromLow ? edtRangeLow : edtRangeHigh;
    } else if (low <= hypo) {
        ShowErrorMsg(fromLow ? QStringLiteral("Low value must be greater than Hypo!")
                             : QStringLiteral("Hypo value must be less than Low!"));
        wrong = fromLow ? edtRangeLow : edtRangeHypo;
    } else {
        return true;
    }
    // Moving the focus makes another target edit lose it; its own check must not answer with a
    // second message and move the focus back, or the two edits would bounce the focus for ever.
    RangeCheckOn = false;
    wrong->setFocus();
    RangeCheckOn = true;
    return false;
}

bool TFrmMain::IsPatientNameFree()
{
    if (!DM)
        return false;
    QVariant value;
    // The trimmed names are joined with a comma into the "First,Last" form that is matched against
    // fFullName.
    const QString fullName = edtFirstName->text().trimmed() + QLatin1Char(',') + edtLastName->text().trimmed();
    // The look-up is limited to the current provider, so the same full name stored under another
    // provider counts as free.
    const LookupStatus status =
        DM->LookupValue(QLatin1String(col::fFullName), QLatin1String(tbl::Patient_Info), value,
                        QStringLiteral("fFullName=? AND fProviderID=?"), {fullName, CurrentOperator.ProviderID});
    // A failed look-up counts as taken: nothing is stored on a guess.
    return status == LookupStatus::NoRow || (status == LookupStatus::Found && value.toString().isEmpty());
}

void TFrmMain::ShowPatientPage()
{
    // The page is switched only when another page is current, and the switch goes through
    // btnPatientClick rather than setting the index directly.
    if (MainPage->currentIndex() != kPatientPage)
        btnPatientClick();
}

bool TFrmMain::SavePatient(QObject *sender)
{
    // Range checks stay off while the focus is moved to the save button and the range edit that
    // had it gets its exit handling. They are turned back on before validation runs.
    RangeCheckOn = false;
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // The range edit that had the focus is remembered, and null is kept for any other widget, so
    // the order check can word its message for that edit.
    QLineEdit *edit =
        (focused == edtRangeHigh || focused == edtRangeLow || focused == edtRangeHypo) ? focused : nullptr;
    btnSavePatient->setFocus();
    if (edit)
        edtRangeExit(edit);
    ShowPatientPage();
    RangeCheckOn = true;
    // When the patient selector is shown with no selection, nothing is validated or stored. The
    // flags are still reset and true is returned.
    if (!(cboSelPatient->isVisible() && cboSelPatient->currentIndex() < 0)) {
        if (!ValidatePatientInfo() || !ValidateRangeBounds(edit))
            return false;
        // PatientMode 3 is the add mode set by btnAddPatientClick, and only in that mode is the
        // name checked for duplicates.
        if (PatientMode == 3 && !IsPatientNameFree()) {
            ShowWarningMsg(QStringLiteral("The same person already exists!"));
            edtFirstName->setFocus();
            return false;
        }
        SetCursor(true);
        const bool isNew = PatientMode == 3;
        // An existing patient's readings take the slots shown in the same transaction as the
        // row, so that a failed or killed save leaves the old hours with the old slots.
        if (!StorePatient(isNew, isNew || RangeChanged, !isNew && PatientChanged)) {
            SetCursor(false);
            return false;
        }
        if (isNew) {
            btnDeletePatient->setEnabled(true);
            btnAddPatient->setEnabled(true);
            mniDeletePatient->setEnabled(true);
            mniAddaPatient->setEnabled(true);
            lblSelPatient->setText(GetLangStr("Patient"));
            cboSelPatient->show();
            const QString name = edtFirstName->text() + QLatin1Char(',') + edtLastName->text();
            // Signals are blocked so that appending and selecting the new name does not run the
            // combos' change handlers. The name is added in the same untrimmed "First,Last" form
            // that WritePatientRow stores.
            for (QComboBox *combo : {cboSelPatient, cboSelPatient2}) {
                const QSignalBlocker blocker(combo);
                combo->addItem(name);
                combo->setCurrentIndex(combo->count() - 1);
            }
        }
        // The confirmation is shown only when a sender is given; a save started with a null sender
        // stays silent.
        if (sender)
            ShowInfoMsg(QStringLiteral("Patient data has been saved!"));
        RefreshReports();
    }
    // Every path that returns true ends in mode 1 with both change flags cleared.
    PatientChanged = false;
    RangeChanged = false;
    PatientMode = 1;
    SetCursor(false);
    return true;
}

void TFrmMain::StorePatientTargets(Dataset &row)
{
    // Every target is written in both units. fTarget_hi, fTarget_lo and fTarget_hypo get integer
    // mg/dL, and the columns ending in 2 get mmol/L.
    const QString h = NormalizeRangeText(edtRangeHigh->text());
    const QString l = NormalizeRangeText(edtRangeLow->text());
    const QString p = NormalizeRangeText(edtRangeHypo->text());
    const auto set = [&row](const char *field, const QVariant &value) {
        row.FieldByName(QLatin1String(field)).SetValue(value);
    };
    // When the display is not in the stored unit, the mg/dL columns are derived from the typed
    // text, falling back to 5.6, 3.9 or 3.0 mmol/L. The mmol/L columns keep the typed decimal, or
    // 0 when the text does not parse.
    if (!DisplayIsStoredUnit()) {
        set(col::fTarget_hi, MgFromMmolText(h, 5.6f));
        set(col::fTarget_lo, MgFromMmolText(l, 3.9f));
        set(col::fTarget_hypo, MgFromMmolText(p, 3.0f));
        set(col::fTarget_hi2, TypedTarget(h));
        set(col::fTarget_lo2, TypedTarget(l));
        set(col::fTarget_hypo2, TypedTarget(p));
    } else {
        // In the stored unit, each text must be a whole number. "120" stores 120 together with its
        // MmolFromMg value, while "120.5" or an empty text falls back to 100, 70 or 54.
        const int hi = IntegerOr(h, 100), lo = IntegerOr(l, 70), hypo = IntegerOr(p, 54);
        set(col::fTarget_hi, hi);
        set(col::fTarget_lo, lo);
        set(col::fTarget_hypo, hypo);
        set(col::fTarget_hi2, MmolFromMg(hi));
        set(col::fTarget_lo2, MmolFromMg(lo));
        set(col::fTarget_hypo2, MmolFromMg(hypo));
    }
}

bool TFrmMain::SavePatientFromForm(bool isNew, bool storeTargets)
{
    // This performs the same store as SavePatient but never re-slots the readings.
    return StorePatient(isNew, storeTargets, false);
}

bool TFrmMain::StorePatient(bool isNew, bool storeTargets, bool reslot)
{
    if (!DM)
        return false;
    // The operator is copied before anything is written, so a failed store can put it back.
    const TOperator before = CurrentOperator;
    try {
        // The row write and the re-slotting share this transaction. Any exception thrown before
        // the commit skips it.
        SqlTransaction transaction(DM->adoConn);
        WritePatientRow(isNew, storeTargets);
        if (reslot)
            RecalcSlotTypes(QString::number(CurrentOperator.PatientID));
        transaction.Commit();
    } catch (const std::exception &error) {
        RestorePatientRow(before);
        ShowErrorMsg(GetLangStr("Error in saving data") + QStringLiteral("\r\n") +
                     QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

void TFrmMain::RestorePatientRow(const TOperator &before)
{
    Dataset &row = DM->qryCheckData;
    try {
        // An edit or insert that is still pending is cancelled. A row that was already posted is
        // read again instead.
        if (row.State() == DataSetState::Edit || row.State() == DataSetState::Insert)
            row.Cancel();
        else
            row.Refresh(); // posted inside the transaction that was rolled back: read it again
        CurrentOperator = before;
        // If the dataset now sits on a different row, it is moved back to the patient that was
        // current before the store.
        if (!row.IsEmpty() && row.FieldByName(QLatin1String(col::fID)).AsInteger() != before.PatientID)
            row.Locate(QLatin1String(col::fID), before.PatientID);
    } catch (const std::exception &error) {
        WriteDebugLog(QStringLiteral("Patient row not read again: ") + QString::fromStdString(error.what()));
    }
    // The operator is assigned again after the try block, so it is restored even when Cancel,
    // Refresh or Locate throws.
    CurrentOperator = before;
}

void TFrmMain::WritePatientRow(bool isNew, bool storeTargets)
{
    Dataset &row = DM->qryCheckData;
    const auto set = [&row](const char *field, const QVariant &value) {
        row.FieldByName(QLatin1String(field)).SetValue(value);
    };
    const QDateTime now = ClockNow();
    if (isNew) {
        // A new row gets the same timestamp in all four date fields and its fFullName. An existing
        // row gets only fUpdateDate, so its fFullName is not rewritten here.
        row.Append();
        for (const char *field : {"fCreateDate", "fFirst_transfer_date", "fLast_transfer_date", col::fLast_record_date})
            set(field, now);
        set(col::fFullName, edtFirstName->text() + QLatin1Char(',') + edtLastName->text());
    } else {
        row.Edit();
        set("fUpdateDate", now);
    }
    set("fProviderID", CurrentOperator.ProviderID);
    set("fFirstName", edtFirstName->text());
    set("fLastName", edtLastName->text());
    set("fMiddleName", edtMiddleName->text());
    // The birth date is read again from the edit's text as year-month-day, split on '-'. A missing
    // or non-numeric part falls back to 1980, 12 or 1, so "2001-x-05" gives 2001-12-05.
    const QStringList parts = edtDateOfBirth->text().split(QLatin1Char('-'));
    const QDate birth(DatePartOr(parts.value(0).trimmed(), 1980), DatePartOr(parts.value(1).trimmed(), 12),
                      DatePartOr(parts.value(2).trimmed(), 1));
    set(col::fBirthDate, QDateTime(birth, QTime(0, 0)));
    // Throwing here, after Append or Edit but before Post, makes StorePatient cancel the pending
    // row and show the gender label text as the error.
    if (cboGender->currentIndex() < 0)
        throw std::runtime_error(GetLangStr("Gender:").toStdString());
    set(col::fGender, cboGender->currentData());
    set("fAddress", edtAddress->text());
    set("fCity", edtCity->text());
    set("fState", edtState->text());
    set("fPhone", edtPhone->text());
    if (storeTargets)
        StorePatientTargets(row);
    // Each slot's start hour goes into its column in slot order, so kSlotStartColumns and
    // edtTimeSlotStart must list the slots in the same order.
    for (int i = 0; i < kSlotCount; ++i)
        set(kSlotStartColumns[size_t(i)], SlotHourOrZero(edtTimeSlotStart[i]->text()));
    // Post is the only write to the database, and it runs inside the caller's transaction.
    row.Post();
}

void TFrmMain::btnCancelPatientClick(QObject *)
{
    PatientChanged = false;
    PatientMode = 1;
    btnDeletePatient->setEnabled(true);
    btnAddPatient->setEnabled(true);
    mniDeletePatient->setEnabled(true);
    mniAddaPatient->setEnabled(true);
    lblSelPatient->setText(GetLangStr("Patient"));
    btnCancelPatient->setFocus();
    // Any unsaved input is dropped by leaving add mode and reloading the patient named in the
    // selector. The buttons, menu items and label get back the state that btnAddPatientClick
    // changed.
    ShowPatientOnForm(cboSelPatient->currentText());
}

void TFrmMain::btnAddPatientClick()
{
    // Adding is refused while a download or a clear is running, when the date range check fails,
    // or when the user does not settle unsaved changes.
    if (!CheckDateRange() || Downloading || Clearing || !ConfirmUnsavedChanges(true))
        return;
    if (MainPage->currentIndex() != kPatientPage) {
        ShowPatientPage();
        mniSaveChange->setEnabled(true);
    }
    UpdateToolbarState();
    // Mode 3 makes SavePatient insert a new row and check the name for duplicates.
    PatientMode = 3;
    const QColor nameColor = ColorFromBgr(kNameEditColor);
    for (QLineEdit *edit : {edtFirstName, edtLastName, edtMiddleName}) {
        edit->setReadOnly(false);
        edit->setEnabled(true);
        edit->setStyleSheet(QStringLiteral("background-color: %1;").arg(nameColor.name()));
        edit->clear();
    }
    // The default birth date is 7300 days before the clock's current time.
    edtDateOfBirth->SetDate(ClockNow().addDays(-7300).date());
    cboGender->setCurrentIndex(cboGender->count() > 0 ? 0 : -1);
    for (QLineEdit *edit : {edtAddress, edtCity, edtState, edtPhone})
        edit->clear();
    // The targets and time slots are reset through their own restore handlers. The time slot
    // handler also sets PatientChanged.
    btnRangeRestore->click();
    btnRestoreTimeSlot->click();
    btnDeletePatient->setEnabled(false);
    btnAddPatient->setEnabled(false);
    mniDeletePatient->setEnabled(false);
    mniAddaPatient->setEnabled(false);
    // Hiding the selector lets SavePatient validate and store even though no patient is selected
    // in it.
    cboSelPatient->hide();
    lblSelPatient->setText(GetLangStr("New Patient"));
    edtFirstName->setFocus();
}

void TFrmMain::DeletePatientReadings()
{
    // The callback deletes qryCheckData's current row, so the dataset has to sit on the patient
    // whose IDs are passed.
    vmk::DeletePatientWithReadings(DM->adoConn, CurrentOperator.PatientID, CurrentOperator.ProviderID,
                                   [] { DM->qryCheckData.Delete(); });
}

void TFrmMain::btnDeletePatientClick()
{
    if (!DM || !CheckDateRange() || Downloading || Clearing)
        return;
    ShowPatientPage();
    UpdateToolbarState();
    // An empty dataset, or a row with a negative fID, is treated as the default account, and that
    // account cannot be deleted.
    if (DM->qryCheckData.IsEmpty() || DM->qryCheckData.FieldByName(QLatin1String(col::fID)).AsInteger() < 0) {
        ShowErrorMsg(QStringLiteral("You cannot delete the default account!"));
        return;
    }
    // With no patient selected, the method returns without asking anything.
    if (cboSelPatient->currentIndex() < 0 ||
        AskYesNo(QStringLiteral("Deleting a patient will delete all records associated with that person. Are you "
                                "sure you want to delete this patient?")) != MsgResult::Yes)
        return;
    try {
        DeletePatientReadings();
    } catch (const std::exception &error) {
        ShowErrorMsg(GetLangStr("Error in saving data") + QStringLiteral("\r\n") +
                     QString::fromStdString(error.what()));
        return;
    }
    // Signals are blocked while the item is removed from both combos, and the page is then loaded
    // once from the selector's new current text.
    for (QComboBox *combo : {cboSelPatient, cboSelPatient2}) {
        const QSignalBlocker blocker(combo);
        DeleteComboItem(combo);
    }
    ShowPatientOnForm(cboSelPatient->currentText());
    RefreshReports();
    ShowInfoMsg(QStringLiteral("Patient data has been deleted!"));
    RangeChanged = false;
    PatientChanged = false;
}

void TFrmMain::btnChangeProviderPasswdClick()
{
    if (!DM || !CheckDateRange() || Downloading || Clearing || !ConfirmUnsavedChanges(true))
        return;
    ShowPatientPage();
    UpdateToolbarState();
    Dataset &provider = DM->qryProviderData;
    // An empty provider dataset, or a provider with a negative fID, is the default provider, whose
    // password cannot be changed.
    if (provider.IsEmpty() || provider.FieldByName(QLatin1String(col::fID)).AsInteger() < 0) {
        ShowErrorMsg(QStringLiteral("You cannot change the password of the default Provider!"));
        return;
    }
    QString newPassword;
    // The stored fPassword is passed in, and the method stops when ChangePassword returns false,
    // storing nothing.
    if (!ChangePassword(provider.FieldByName(QStringLiteral("fPassword")).AsString(), newPassword,
                        GetLangStr("Change Provider Password")))
        return;
    try {
        StoreProviderPassword(provider, newPassword);
    } catch (const std::exception &error) {
        ShowErrorMsg(GetLangStr("Error in saving data") + QStringLiteral("\r\n") +
                     GetLangStr(QString::fromStdString(error.what())));
        return;
    }
    ShowInfoMsg(QStringLiteral("The provider's password has been changed!"));
}

} // namespace vmk
