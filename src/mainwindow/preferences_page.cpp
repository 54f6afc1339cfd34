/*
 * Builds the preferences page, with language and display unit combos and a hidden serial port row,
 * and applies the choices made there. Picking a language or a unit sets PrefsChanged only when the
 * choice differs from GlobalOption. SavePreferences writes the choices into GlobalOption, refills
 * translated combos and value types when the language changed, and stores the language and unit
 * settings. It then refreshes the reports and captions. Cancel returns both combos to the values
 * in GlobalOption, and SaveUnitSettings redraws the current patient's targets in the unit now in
 * effect.
 */
#include "core/app_settings.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "data/base_info_values.h"
#include "data/data_module.h"
#include "data/glucose.h"
#include "data/report_queries.h"
#include "data/schema.h"
#include "mainwindow/frm_main.h"
#include "users/frm_user_man.h"
#include "widgets/data_module_combos.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace vmk {

void TFrmMain::BuildPreferencesPage()
{
    Page2 = NewPage(MainPage, "Page2");
    Background1 = NewBackground(Page2, "Background1");
    grp1 = NewGroupBox(Page2, "grp1", "", QRect(110, 42, 816, 384), QStringLiteral("11078164"));
    lblLanguage = NewLabel(grp1, "lblLanguage", "Language:", QPoint(60, 70));
    cboLanguage = NewDropDownList(grp1, "cboLanguage", QRect(200, 66, 260, 24));
    lblUnits = NewLabel(grp1, "lblUnits", "Unit:", QPoint(60, 130));
    cboUnits = NewDropDownList(grp1, "cboUnits", QRect(200, 126, 260, 24));
    lblSerialPort = NewLabel(grp1, "lblSerialPort", "Serial Port:", QPoint(60, 190));
    cboSearchPorts = NewDropDownList(grp1, "cboSearchPorts", QRect(200, 186, 260, 24));
    lblSerialPort->hide();
    cboSearchPorts->hide();
    btnSavePorts = NewButton(grp1, "btnSavePorts", "Save", QRect(200, 250, 110, 30));
    btnCancelPorts = NewButton(grp1, "btnCancelPorts", "Cancel", QRect(350, 250, 110, 30));

    // Only the user's choice counts as a change; filling and selecting by code does not.
    connect(cboUnits, &QComboBox::activated, this, &TFrmMain::cboUnitsSelect);
    connect(cboLanguage, &QComboBox::activated, this, &TFrmMain::cboLanguageSelect);
    connect(btnSavePorts, &QPushButton::clicked, this, [this] { btnSavePortsClick(btnSavePorts); });
    connect(btnCancelPorts, &QPushButton::clicked, this, [this] { btnCancelPortsClick(btnCancelPorts); });
}

void TFrmMain::FillUnitsCombo()
{
    cboUnits->clear();
    if (!DM)
        return;
    try {
        // Each unit's untranslated value is kept as item data while its translated text is shown.
        // A database error leaves the list empty or partly filled and is only logged.
        for (const QString &unit : BaseInfoValues(DM->adoConn, QLatin1String(baseinfo::Unit)))
            cboUnits->addItem(GetLangStr(unit), unit);
    } catch (const DatabaseError &e) {
        WriteDebugLog(e.Message());
    }
}

void TFrmMain::cboUnitsSelect()
{
    // The unit is compared by its untranslated item data, so choosing the unit already in effect
    // leaves PrefsChanged unset.
    if (cboUnits->currentData().toString() != GlobalOption.MeterSetting.UnitText)
        PrefsChanged = true;
}

void TFrmMain::cboLanguageSelect()
{
    if (cboLanguage->currentData().toInt() != GlobalOption.LanguageID)
        PrefsChanged = true;
}

bool TFrmMain::SavePreferences(QObject *sender)
{
    // The preferences page is brought up before any question is asked.
    if (MainPage->currentIndex() != kPreferencesPage)
        MainPage->setCurrentIndex(kPreferencesPage);
    // Declining the question returns true with nothing saved and PrefsChanged still set.
    if (sender && AskYesNo(QStringLiteral("Do you want to save the changes?")) != MsgResult::Yes)
        return true;
    PrefsChanged = false;
    TMeterSetting &meter = GlobalOption.MeterSetting;
    // The unit is its untranslated value: a translated "mg/dL" must not read as the other unit.
    if (cboUnits->currentIndex() >= 0)
        meter.UnitText = cboUnits->currentData().toString();
    lblUnit->SetCaption(GetLangStr(meter.UnitText));
    // UnitScale is recomputed from the unit text even when the unit combo has no selection.
    meter.UnitScale = UnitScaleOf(meter.UnitText);
    const int languageId = cboLanguage->currentData().toInt();
    // Without DM, or without a selected language, the language is left as it was.
    const bool languageChanged = DM && cboLanguage->currentIndex() >= 0 && languageId != GlobalOption.LanguageID;
    if (languageChanged) {
        GlobalOption.LanguageID = languageId;
        DM->LanMan.SetCurrentLanguageIndex(DM->LanguageIndexOf(languageId));
        FillBaseInfoCombo(*DM, cboData_DateRange, QStringLiteral("ChooseDate"), false);
        FillBaseInfoCombo(*DM, cboGender, QStringLiteral("Gender"), false);
        if (FrmUserMan)
            FrmUserMan->FillGenderCombo();
        TranslateValueTypes(DM->adoConn);
        DM->SetDateNames();
        DoDateEditString();
    }
    // The language is kept in APP.INI as well: a language that was not written there would come
    // back as the old one at the next start, so the user is told.
    QStringList errors;
    QString error;
    // Both saves are attempted and their messages collected. The reports and captions are
    // refreshed even when one of the saves failed.
    if (languageChanged && !SaveLanguageId(&error))
        errors << error;
    if (!SaveUnitSettings(&error))
        errors << error;
    RefreshReports();
    UpdateCaptions();
    if (!errors.isEmpty()) {
        ShowErrorMsg(GetLangStr("Error in saving data") + QLatin1Char('\n') + errors.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

void TFrmMain::btnSavePortsClick(QObject *sender)
{
    SavePreferences(sender);
}

void TFrmMain::btnCancelPortsClick(QObject *sender)
{
    if (sender && AskYesNo(QStringLiteral("Do you want to discard the changes?")) != MsgResult::Yes)
        return;
    PrefsChanged = false;
    const int language = cboLanguage->findData(GlobalOption.LanguageID);
    // An unknown stored language falls back to the first entry. An unknown unit gives index -1,
    // which leaves the unit combo with no selection.
    cboLanguage->setCurrentIndex(language >= 0 ? language : 0);
    cboUnits->setCurrentIndex(cboUnits->findData(GlobalOption.MeterSetting.UnitText));
}

void TFrmMain::SetDefaultUnits(int languageId)
{
    // The listed ids set mg/dL or mmol/L, and any other id keeps the current unit.
    switch (languageId) {
    case 1033:
    case 1036:
    case 1046:
    case 2025:
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
        break;
    case 1035:
    case 2077:
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mmol/L");
        break;
    default:
        break;
    }
}

bool TFrmMain::SaveUnitSettings(QString *error)
{
    // Without DM, nothing is stored and success is reported.
    if (!DM)
        return true;
    const TMeterSetting &meter = GlobalOption.MeterSetting;
    try {
        StoreUnitSettings(DM->adoConn, meter.UnitText, GlobalOption.LanguageID, meter.UnitScale);
    } catch (const DatabaseError &e) {
        WriteDebugLog(QStringLiteral("SavePorts Click Func :") + e.Message());
        if (error)
            *error = e.Message();
        return false;
    }
    const Dataset &patient = DM->qryCheckData;
    // The targets are redrawn from fTarget_hi, fTarget_lo and fTarget_hypo, the integer
    // stored-unit columns, and only when a patient row is open.
    if (patient.Active() && !patient.IsEmpty())
        DisplayTargets(patient.FieldByName(QLatin1String(col::fTarget_hi)).AsFloat(),
                       patient.FieldByName(QLatin1String(col::fTarget_lo)).AsFloat(),
                       patient.FieldByName(QLatin1String(col::fTarget_hypo)).AsFloat());
    return true;
}

} // namespace vmk
