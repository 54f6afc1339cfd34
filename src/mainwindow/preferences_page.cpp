#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/number_routines.h"
#include "data/data_module.h"
#include "data/schema.h"
#include "core/translation.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "mainwindow/frm_main.h"
#include "widgets/percent_layout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace vmk {

void TFrmMain::BuildPreferencesPage()
{
    Page2 = NewPage(MainPage, "Page2");
    Background1 = NewBackground(Page2, "Background1");
    grp1 = NewGroupBox(Page2, "grp1", "", QRect(110, 42, 816, 384));
    SetHelpKeyword(grp1, QStringLiteral("11078164"));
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

void TFrmMain::cboUnitsSelect()
{
    if (cboUnits->currentText() != GlobalOption.MeterSetting.UnitText)
        PrefsChanged = true;
}

void TFrmMain::cboLanguageSelect()
{
    if (cboLanguage->currentData().toInt() != GlobalOption.LanguageID)
        PrefsChanged = true;
}

bool TFrmMain::SavePreferences(QObject *sender)
{
    if (MainPage->currentIndex() != kPreferencesPage)
        MainPage->setCurrentIndex(kPreferencesPage);
    if (sender && AskYesNo(QStringLiteral("Do you want to save the changes?")) != MsgResult::Yes)
        return true;
    PrefsChanged = false;
    TMeterSetting &meter = GlobalOption.MeterSetting;
    meter.UnitText = cboUnits->currentText();
    lblUnit->SetCaption(meter.UnitText);
    meter.UnitScale = cboUnits->currentText() == GetLangStr("mg/dL") ? 1.0f : 0.055555556f;
    SaveUnitSettings();
    RefreshReports();
    UpdateCaptions();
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
    cboLanguage->setCurrentIndex(language >= 0 ? language : 0);
    cboUnits->setCurrentIndex(cboUnits->findText(GlobalOption.MeterSetting.UnitText));
}

void TFrmMain::SetDefaultUnits(int languageId)
{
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

void TFrmMain::SaveUnitSettings()
{
    if (!DM)
        return;
    QString scale = QString::asprintf("%6.9f", double(GlobalOption.MeterSetting.UnitScale));
    NormalizeNumberStr(scale);
    DM->ExecSQL(QStringLiteral("Update System_Info Set fUnit=?"), {GlobalOption.MeterSetting.UnitText});
    DM->ExecSQL(QStringLiteral("Update System_Info Set fDefaultlanguageID=?"), {GlobalOption.LanguageID});
    DM->ExecSQL(QStringLiteral("Update System_Info Set fUnitScale=?"), {scale});
}

} // namespace vmk
