/*
 * Prepares the main window at start-up. It loads the icon, logo, home button pictures and an
 * optional background from paths under the program folder, then fills the combos and grids from
 * the data module and sets the first date range and units. It also registers a hooks adapter with
 * the data module so the data module can call back into the window; UnregisterFromDataModule
 * withdraws it before freeing it. LoadMainData keeps Initialised false while the controls are
 * filled and sets it true before showing the current patient.
 */
#include "core/app_settings.h"
#include "core/clock.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/picture_file.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/glucose.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/frm_main_hooks.h"
#include "widgets/data_module_combos.h"
#include "widgets/dataset_model.h"
#include "widgets/date_edit.h"
#include "widgets/form_controls.h"
#include "widgets/tab_control.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QTableView>

namespace vmk {

namespace {

// A picture path of APP.INI or of the installation, under the program folder.
QString ProgramFile(const QString &relative)
{
    QString path = relative;
    // Backslashes become slashes; for example, "Image\Logo.jpg" becomes AppPath followed by
    // "Image/Logo.jpg".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return AppPath + path;
}

constexpr const char *kHomeButtonPictures[] = {"Image/MainButton1.jpg", "Image/MainButton2.jpg",
                                               "Image/MainButton3.jpg"};

} // namespace

QStringList TFrmMain::PicturesShownFirst()
{
    // The icon, logo and background come first, followed by the three home button pictures.
    QStringList paths{ProgramFile(GlobalOption.IconFile), ProgramFile(GlobalOption.LogoFile),
                      ProgramFile(GlobalOption.BackgroundFile)};
    for (const char *file : kHomeButtonPictures)
        paths << ProgramFile(QString::fromLatin1(file));
    return paths;
}

void TFrmMain::RegisterWithDataModule()
{
    // The window owns the adapter; the data module is given only a raw pointer to it.
    hooks_ = std::make_unique<MainWindowHooksAdapter>(*this);
    if (DM)
        DM->SetMainWindowHooks(hooks_.get());
}

void TFrmMain::UnregisterFromDataModule()
{
    // The pointer is withdrawn before the adapter is freed, so the data module is not left
    // pointing at a freed adapter.
    if (DM)
        DM->SetMainWindowHooks(nullptr);
    hooks_.reset();
}

void TFrmMain::LoadPicture(Image *image, const QString &path)
{
    // A picture that fails to load is only logged.
    if (!image->LoadFromFile(path))
        WriteDebugLog(QStringLiteral("Picture not loaded: ") + path);
}

void TFrmMain::InitMainWindow()
{
    const QString iconPath = ProgramFile(GlobalOption.IconFile);
    const QIcon icon = ReadIconFile(iconPath);
    if (!icon.isNull()) {
        QApplication::setWindowIcon(icon);
        setWindowIcon(icon);
    } else {
        WriteDebugLog(QStringLiteral("Picture not loaded: ") + iconPath);
    }
    LoadPicture(ImgLogo, ProgramFile(GlobalOption.LogoFile));
    ImgLogo->adjustSize();
    const std::pair<Image *, const char *> buttons[] = {{MBtnPatient_Img, kHomeButtonPictures[0]},
                                                        {MBtnMeter_Img, kHomeButtonPictures[1]},
                                                        {MBtnReport_Img, kHomeButtonPictures[2]}};
    for (const auto &[image, file] : buttons) {
        image->SetStretch(true);
        LoadPicture(image, ProgramFile(QString::fromLatin1(file)));
    }
    // The home page is laid out after the pictures load, because the logo was just sized to its
    // picture.
    LayoutHomePage();

    // The background is optional: without its file the design pictures stay.
    const QString background = ProgramFile(GlobalOption.BackgroundFile);
    // The copies on the other pages are decoded only when their page is first shown.
    if (QFileInfo(background).isFile() && MainBkImage->LoadFromFile(background)) {
        // The copies are named Background1 to Background4 and looked up by name; any that does not
        // exist is skipped.
        for (int i = 1; i <= 4; ++i)
            if (auto *copy = findChild<Image *>(QStringLiteral("Background%1").arg(i)))
                copy->LoadFromFile(background);
    }

    MainPage->setCurrentIndex(kHomePage);
    PgDataList->setCurrentIndex(0);
    MakeTransparent(GPPatientInfo);
    LoadMainData();
    UpdateCaptions();
    btnLoadDataFromFileOuter->hide();
}

void TFrmMain::LoadMainData()
{
    BindGrids();
    Initialised = false;
    FillPatientCombo(cboSelPatient);
    FillPatientCombo(cboSelPatient2);
    LoadMeterTypes(cboChooseMeter);
    if (DM) {
        FillBaseInfoCombo(*DM, cboGender, QStringLiteral("Gender"), false);
        FillUnitsCombo();
        FillLanguageCombo(*DM, cboLanguage);
    }
    // On first start the units default by language, and the cleared flag is saved so this runs
    // only once.
    if (GlobalOption.FirstStart) {
        SetDefaultUnits(GlobalOption.LanguageID);
        GlobalOption.FirstStart = false;
        SaveFirstStart();
        SaveUnitSettings();
    }

    const QDateTime now = ClockNow();
    // A first transfer date that is not in the past becomes 30 days before now; for example, a
    // date equal to now is moved back 30 days.
    if (now <= CurrentOperator.FirstTransferDate)
        CurrentOperator.FirstTransferDate = now.addDays(-30);
    cboData_DateFrom->SetDate(CurrentOperator.FirstTransferDate.date());
    cboData_DateTo->SetDate(now.date());

    TMeterSetting &meter = GlobalOption.MeterSetting;
    // The combo is selected by item data, and UnitScale is then taken from the selection rather
    // than from the stored text.
    cboUnits->setCurrentIndex(cboUnits->findData(meter.UnitText));
    meter.UnitScale = UnitScaleOf(cboUnits->currentData().toString());

    if (DM)
        FillBaseInfoCombo(*DM, cboData_DateRange, QStringLiteral("ChooseDate"), false);
    const int last30 = cboData_DateRange->findText(GetLangStr("Last 30 days"));
    // The check > 0 skips both no match (-1) and a match at index 0.
    if (last30 > 0) {
        cboData_DateRange->setCurrentIndex(last30);
        cboData_DateRangeChange();
    }
    BindAssignGrids();

    Initialised = true;
    ShowPatientOnForm(cboSelPatient->currentText());
    // The report views are filled when their page is first shown.
    if (MainPage->currentIndex() == kReportPage)
        RefreshReports();
    else
        reportsPending_ = true;
}

void TFrmMain::BindGrids()
{
    if (DM) {
        GridDataListModel = new DatasetModel(&DM->qryCheckDataEntry, this);
        AttachDatasetView(*GridDataList, *GridDataListModel);
        BindLogBookGrid();
    }
    // Range edits are coloured with white text: high blue, low red and hypo green.
    edtRangeHigh->setStyleSheet(QStringLiteral("background-color: #0000ff; color: #ffffff;"));
    edtRangeLow->setStyleSheet(QStringLiteral("background-color: #ff0000; color: #ffffff;"));
    edtRangeHypo->setStyleSheet(QStringLiteral("background-color: #008000; color: #ffffff;"));
}

} // namespace vmk
