/*
 * Runs the meter page's download and clear jobs. A click checks the page guard, the busy flags and
 * that the chosen model has a driver, then locks the controls and starts the driver. The driver's
 * progress, error and done messages then drive the gauges, the status bar and the release of the
 * controls. A finished download is summed up from the shared meter block and imported into the
 * temporary tables. A clear runs first a clear, then a shutdown of the selected meter. Choosing a
 * model stores its name, its library path and its ranges in the global meter settings.
 */
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/meter_types.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/main_db_import.h"
#include "meters/meter_block.h"
#include "meters/meter_classes.h"
#include "meters/meter_models.h"
#include "platform/serial_port.h"
#include "widgets/form_controls.h"
#include "widgets/status_bar.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <exception>

namespace vmk {

namespace {

int32_t DeviceRange(const char *field, const QString &model, int32_t fallback)
{
    return DM ? DM->RangeOfModel(field, model, fallback) : fallback;
}

} // namespace

void TFrmMain::LoadMeterTypes(QComboBox *combo)
{
    combo->clear();
    if (!DM)
        return;
    const std::vector<MeterType> types = ReadMeterTypes(DM->adoConn);
    // DllInfos gets one entry per row, matching the combo's item indexes, which
    // cboChooseMeterChange uses to pick a library path.
    if (!types.empty())
        DllInfos.assign(types.size(), TDllInfo{});
    for (size_t i = 0; i < types.size(); ++i) {
        combo->addItem(types[i].name);
        DllInfos[i] = TDllInfo{0, AppPath + types[i].dllName};
    }
    // Signals are blocked so that selecting the stored default does not run cboChooseMeterChange;
    // a default not in the list gives index -1, so nothing is selected.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(combo->findText(GlobalOption.MeterSetting.DefaultMeterType, Qt::MatchExactly));
}

void TFrmMain::cboChooseMeterChange(QObject *)
{
    TMeterSetting &m = GlobalOption.MeterSetting;
    const QString text = cboChooseMeter->currentText();
    const int index = cboChooseMeter->currentIndex();
    m.DefaultMeterType = text;
    // An index outside DllInfos, such as -1 for no selection, keeps the old library path while the
    // name and ranges still change.
    if (index >= 0 && static_cast<size_t>(index) < DllInfos.size())
        m.DefaultDll = DllInfos[static_cast<size_t>(index)].DllPath;
    m.RangeHi = DeviceRange("fRangeHi", text, kMeterRangeHigh);
    // Each range is read per model, falling back to kMeterRangeHigh and to a default-constructed
    // setting's low range.
    m.RangeLow = DeviceRange("fRangeLow", text, TMeterSetting().RangeLow);
    WriteDebugLog(QStringLiteral("Change to : Load ") + m.DefaultDll);
}

void TFrmMain::CheckMeterRange(const QString &modelText)
{
    // Asks the driver for its range setting, and asks once more when the first reply is empty.
    auto ask = [](RangeQueryMeter *driver) {
        std::string reply;
        driver->GetRangeSetting(reply);
        if (reply.empty())
            driver->GetRangeSetting(reply);
        return QString::fromStdString(reply);
    };
    bool isNumber = false;
    if (modelText.contains(QLatin1String("Vorlen Dravo"))) {
        int v = ask(VorlenDravoMeter).toInt(&isNumber);
        if (!isNumber)
            v = 0;
        // For example, a reply of "6" has the 4 bit set and gives 10, while "3" or a non-number
        // gives 20.
        GlobalOption.MeterSetting.RangeLow = (v & 4) ? 10 : 20;
    } else if (modelText.contains(QLatin1String("Vorlen Sibra"))) {
        int v = ask(VorlenSibraMeter).toInt(&isNumber);
        if (!isNumber)
            v = 10;
        // Only replies of 10 and 20 are kept; anything else, including a non-number, gives 10.
        GlobalOption.MeterSetting.RangeLow = (v == 10 || v == 20) ? v : 10;
    }
}

MeterDriver *TFrmMain::DriverForModelText(const QString &modelText) const
{
    const MeterModel *model = FindModelForText(modelText.toStdString());
    if (!model)
        return nullptr;
    // The model's offset in the model table is the driver's index, since the drivers are created
    // in table order.
    return MeterDrivers()[static_cast<size_t>(model - AllMeterModels())];
}

void TFrmMain::StartDownload(const QString &modelText)
{
    if (MeterDriver *driver = DriverForModelText(modelText))
        driver->GetMeterData();
}

void TFrmMain::StartClear(const QString &modelText)
{
    if (MeterDriver *driver = DriverForModelText(modelText))
        driver->ClearMeterData();
}

void TFrmMain::ShutdownSelectedMeter(const QString &modelText)
{
    if (MeterDriver *driver = DriverForModelText(modelText))
        driver->ShutdownMeter();
}

// The jobs run from the meter page: leave the page shown (under its guard) for it first.
bool TFrmMain::ShowMeterPageForJob()
{
    // The current page's guard can refuse to let it go, which cancels the job.
    if (!CanLeavePage(MainPage->currentIndex()))
        return false;
    if (MainPage->currentIndex() != kMeterPage)
        MainPage->setCurrentIndex(kMeterPage);
    UpdateToolbarState();
    return true;
}

// Without a driver no job would run, so no end message would ever release the page.
bool TFrmMain::HasDriverOrSayNoMeters(const QString &modelText)
{
    if (DriverForModelText(modelText))
        return true;
    ShowInfoMsg(QStringLiteral("No Meters"));
    StatBar->SetPanelText(0, GetLangStr("No Meters"));
    return false;
}

void TFrmMain::LockMeterControls()
{
    for (QWidget *control : std::initializer_list<QWidget *>{btnDownloadMeter, btnClearMeter, cboChooseMeter})
        control->setEnabled(false);
}

void TFrmMain::btnDownloadMeterClick(QObject *)
{
    // The page switch comes before the busy check, so a click during a download still brings the
    // meter page up.
    if (!ShowMeterPageForJob())
        return;
    if (Downloading)
        return;
    const QString model = cboChooseMeter->currentText();
    if (!HasDriverOrSayNoMeters(model))
        return;
    // From here the job holds the controls, the menus and the cursor until WMMeterDone releases
    // them.
    LockMeterControls();
    ShowProgressPanel(true);
    SetCursor(true);
    Downloading = true;
    EnableMeterMenus(false);
    StatBar->SetPanelText(0, GetLangStr("Reading Meter"));
    // The range is asked of the meter before the download starts, so the settings hold the meter's
    // low range before its records are read.
    CheckMeterRange(model);
    StartDownload(model);
}

void TFrmMain::btnClearMeterClick(QObject *)
{
    if (!ShowMeterPageForJob())
        return;
    // Unlike the download, a clear also waits out a running clear.
    if (Downloading || Clearing)
        return;
    // The question comes before the driver check, so "No Meters" shows only after a yes.
    if (AskYesNo(QStringLiteral("Do you want to clear all data on this meter?")) != MsgResult::Yes)
        return;
    const QString model = cboChooseMeter->currentText();
    if (!HasDriverOrSayNoMeters(model))
        return;
    Clearing = true;
    EnableMeterMenus(false);
    LockMeterControls();
    StatBar->SetPanelText(0, GetLangStr("Clear Data"));
    StartClear(model);
}

void TFrmMain::WMMeterPortProgress(int64_t wParam, int64_t lParam)
{
    // wParam is the port being searched and lParam the number of ports to search; the port number
    // is kept for the read-progress text.
    ProgBarSearchCom->setMaximum(static_cast<int>(lParam));
    ProgBarSearchCom->setValue(static_cast<int>(wParam));
    CurrentPortText = QString::number(wParam);
    StatBar->SetPanelText(0, GetLangStr("Reading Meter COM:") + QLatin1Char(' ') + CurrentPortText);
}

void TFrmMain::WMMeterReadProgress(int64_t wParam, int64_t lParam)
{
    // wParam records read out of lParam; for example, 40 of 250 adds "Records:40/250" after the
    // port number.
    ProgBarDownload->setMaximum(static_cast<int>(lParam));
    ProgBarDownload->setValue(static_cast<int>(wParam));
    StatBar->SetPanelText(0, GetLangStr("Reading Meter") + QLatin1Char(' ') + CurrentPortText + QStringLiteral(", ") +
                                 GetLangStr("Records:") + QString::number(wParam) + QLatin1Char('/') +
                                 QString::number(lParam));
}

void TFrmMain::WMMeterError(int64_t wParam, int64_t lParam)
{
    // Appends to the current status text, so the progress already shown stays. lParam comes first:
    // wParam 3 with lParam 7 adds " Error:7/3".
    StatBar->SetPanelText(0, StatBar->PanelText(0) + QStringLiteral(" Error:") + QString::number(lParam) +
                                 QLatin1Char('/') + QString::number(wParam));
}

void TFrmMain::WMMeterDone(int64_t wParam, int64_t lParam)
{
    // The progress group hides for every done message, whatever its kind.
    ShowProgressPanel(false);
    auto release = [this] {
        for (QWidget *control : std::initializer_list<QWidget *>{btnDownloadMeter, btnClearMeter, cboChooseMeter})
            control->setEnabled(true);
    };
    // wParam 1 ends the clear step. With lParam below 1, the job ends at once with a report of
    // denied ports or "No Meters". Otherwise the controls stay locked through a pause of
    // ClearPauseMs and the meter's shutdown.
    if (wParam == 1) {
        if (lParam < 1) {
            release();
            Clearing = false;
            EnableMeterMenus(true);
            if (!ReportDeniedPorts()) {
                ShowInfoMsg(QStringLiteral("No Meters"));
                StatBar->SetPanelText(0, GetLangStr("No Meters"));
            }
        } else {
            // A negative pause is taken as zero; the sleep blocks the window for the whole pause.
            QThread::msleep(static_cast<unsigned long>(std::max(0, ClearPauseMs)));
            ShutdownSelectedMeter(cboChooseMeter->currentText());
        }
        return;
    }
    if (wParam == 2) {
        release();
        Clearing = false;
        // The finished message shows only when lParam is positive; the release and the status text
        // happen either way.
        if (lParam > 0)
            ShowInfoMsg(QStringLiteral("Clearing Data Finished!"));
        EnableMeterMenus(true);
        StatBar->SetPanelText(0, GetLangStr("All Meters Shutdown!"));
        return;
    }
    // A kind other than 0, 1 or 2 is ignored and leaves the controls locked.
    if (wParam != 0)
        return;
    release();
    Downloading = false;
    StatBar->SetPanelText(0, GetLangStr("Reading Completed"));
    EnableMeterMenus(true);
    SetCursor(false);
    // Only the download path shows the summary and goes on to the import.
    ShowDownloadSummary();
}

bool TFrmMain::ReportDeniedPorts()
{
    const MeterDriver *driver = DriverForModelText(cboChooseMeter->currentText());
    // Ports are reported only when the driver found no meter; with a meter found, or with no
    // driver, nothing is said.
    if (!driver || driver->Found() > 0)
        return false;
    // No port is opened through a ports folder that is not the user's alone: the download says why.
    if (const std::string refusal = PortsFolderRefusal(); !refusal.empty()) {
        const QString reason = QString::fromLocal8Bit(refusal.c_str());
        WriteDebugLog(QStringLiteral("Ports folder refused: ") + reason);
        ShowErrorMsg(GetLangStr("The ports folder is not yours alone, so no port in it is opened:") +
                     QStringLiteral("\r\n") + reason);
        StatBar->SetPanelText(0, GetLangStr("Ports folder refused"));
        return true;
    }
    if (driver->DeniedPorts().empty())
        return false;
    QStringList ports;
    for (const int32_t port : driver->DeniedPorts())
        ports << QStringLiteral("COM") + QString::number(port);
    // For example, denied ports 3 and 5 read "COM3, COM5" in the message.
    const QString text = GetLangStr("You have no permission to open the serial port %1. Ask the administrator to "
                                    "add your user to the \"dialout\" group, then log in again.")
                             .arg(ports.join(QStringLiteral(", ")));
    WriteDebugLog(QStringLiteral("Serial port permission denied: ") + ports.join(QStringLiteral(", ")));
    ShowErrorMsg(text);
    StatBar->SetPanelText(0, GetLangStr("No permission to open the serial port"));
    return true;
}

void TFrmMain::ShowDownloadSummary()
{
    // A refusal has already been told to the user, so the summary and the import are skipped, but
    // the records are still marked pending.
    if (ReportDeniedPorts()) {
        RecordsPending = true;
        return;
    }
    SharedMeterBlock block;
    const TMeterShareData *data = block.Block();
    // Another process may have written a count larger than the items this block holds.
    const int count = data ? std::clamp<int>(data->MeterCount, 0, block.ItemCount()) : 0;
    const bool ruvo = cboChooseMeter->currentText().contains(QLatin1String("Vorlen Ruvo"));
    QString text = GetLangStr("Received Meters") + QLatin1Char(' ') + QString::number(count);
    int64_t total = 0;
    for (int k = 0; k < count; ++k) {
        const TMeterDataItem &item = data->MeterItems[k];
        total += item.ReceivedRecords;
        const QString counts =
            QString::number(item.TotalRecords) + QLatin1Char('/') + QString::number(item.ReceivedRecords);
        text += QStringLiteral("\r\n") + GetLangStr("MeterID:") + QLatin1Char(' ') +
                QString::fromLatin1(BlockText(item.MeterID)) + QLatin1Char(' ');
        // For this model, the same counts are shown between a glucose label and a
        // glucose-plus-ketone label.
        if (ruvo)
            text += QStringLiteral(" [ (") + GetLangStr("Glucose") + QStringLiteral(") ") + counts +
                    QStringLiteral(" (") + GetLangStr("Glucose") + QLatin1Char('+') + GetLangStr("Ketone") +
                    QStringLiteral(") ]");
        else
            text += QStringLiteral(" [") + counts + QLatin1Char(']');
    }
    ShowInfoMsg(text);
    StatBar->SetPanelText(0, QString());
    // The import runs only when at least one meter item holds a received record.
    if (count > 0 && total > 0) {
        btnDownloadMeter->setEnabled(false);
        btnClearMeter->setEnabled(false);
        // -3 survives only when LoadShareDataToTemp threw; that path returns before RecordsPending
        // is set, after the error box.
        int result = -3;
        try {
            result = LoadShareDataToTemp(*this);
        } catch (const std::exception &error) {
            WriteDebugLog(QStringLiteral("Import of downloaded readings failed: ") + QString::fromUtf8(error.what()));
            ShowErrorMsg(QString::fromUtf8(error.what()));
        }
        if (result == -2)
            ShowInfoMsg(QStringLiteral("CRC error in transfering records. Please try again!"));
        else if (result == -1)
            ShowInfoMsg(QStringLiteral("Duplicated records, so not save!"));
        else if (result == -4)
            ShowErrorMsg(QStringLiteral("The records from the meter are not in the expected format, so not save! "
                                        "Please try again!"));
        else if (result == 0)
            MainPage->setCurrentIndex(kAssignPage);
        // RecordsCheckState and the re-enabled buttons apply to every import result, including the
        // thrown one.
        RecordsCheckState = 1;
        btnDownloadMeter->setEnabled(true);
        btnClearMeter->setEnabled(true);
        if (result == -3)
            return;
    }
    // This is reached with no records to import as well, so RecordsPending is set whether or not
    // anything was loaded.
    RecordsPending = true;
}

void TFrmMain::WMSelectMeter()
{
    // Every item equal to SelectMeterName is selected in turn and applied, so with duplicates the
    // last one wins; a name not in the list changes nothing.
    for (int i = 0; i < cboChooseMeter->count(); ++i) {
        if (cboChooseMeter->itemText(i) == SelectMeterName) {
            cboChooseMeter->setCurrentIndex(i);
            cboChooseMeterChange(cboChooseMeter);
        }
    }
}

} // namespace vmk
