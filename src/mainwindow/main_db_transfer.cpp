/*
 * Moves the checked downloaded records from the temporary tables into the result log on behalf of
 * the main window. It gathers the provider, the highlighted patient, the chosen meter model, the
 * operator's targets, the meter ranges and the shown slot hours into one input. It then calls
 * TransferDownload with the grids' controls disabled, and logs and shows what the result reports.
 * After a transfer that did not fail, it closes the temporary queries, refreshes the patient row
 * and dates, and selects the last patient who received readings.
 */
#include "mainwindow/main_db_transfer.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/readings_transfer.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/main_db_import.h"

#include <QComboBox>
#include <QLineEdit>

#include <exception>

namespace vmk {

namespace {

// Leaves the grids live whichever way the transfer ends.
struct TransferGuard {
    // Built just before TransferDownload and destroyed when the enclosing lambda returns or
    // throws, so the two grids stop repainting during the transfer and come back either way.
    TransferGuard()
    {
        DM->qryMeters.DisableControls();
        DM->qryMetersRec.DisableControls();
    }
    ~TransferGuard()
    {
        DM->qryMeters.EnableControls();
        DM->qryMetersRec.EnableControls();
    }
};

void ReadShownSlots(const TFrmMain &window, ReadingsTransferInput &input)
{
    try {
        // The hours are filled into a local table and assigned only after every slot parses, so a
        // bad slot text leaves input.slotHours untouched and records its reason in slotError
        // instead.
        SlotTable table;
        for (int i = 0; i < kSlotCount; ++i) {
            table.starts[i] = HourBeforeColon(window.edtTimeSlotStart[i]->text());
            table.ends[i] = HourBeforeColon(window.edtTimeSlotEnd[i]->text());
        }
        input.slotHours = table;
    } catch (const SlotTextError &error) {
        input.slotError = QString::fromUtf8(error.what());
    }
}

ReadingsTransferInput InputFromWindow(const TFrmMain &window)
{
    ReadingsTransferInput input;
    input.providerId = CurrentOperator.ProviderID;
    Dataset &patients = DM->qryCheckData;
    // The highlighted row of the patient query wins; when that query is closed or empty, the
    // operator's stored patient is used.
    input.currentPatientId = patients.Active() && !patients.IsEmpty()
                                 ? patients.FieldByName(QStringLiteral("fID")).AsInteger()
                                 : CurrentOperator.PatientID;
    input.fieldNames = GlobalOption.MeterSetting.FieldNames;
    input.modelText = window.cboChooseMeter->currentText();
    input.modelIndex = window.cboChooseMeter->currentIndex();
    input.targetHi = CurrentOperator.TargetHi;
    input.targetLo = CurrentOperator.TargetLo;
    input.targetHypo = CurrentOperator.TargetHypo;
    input.rangeHi = GlobalOption.MeterSetting.RangeHi;
    input.rangeLow = GlobalOption.MeterSetting.RangeLow;
    ReadShownSlots(window, input);
    return input;
}

// The patient row and CurrentOperator carry the dates the transfer stored.
void ReloadPatientDates(const ReadingsTransferResult &result)
{
    Dataset &patients = DM->qryCheckData;
    if (patients.Active())
        patients.Refresh();
    // Only a transfer that appended records moves the dates; the refresh above happens in every
    // case.
    if (result.appended == 0)
        return;
    // The earliest stored day, at midnight, becomes the last record date. The first transfer date
    // only ever moves earlier, and is set outright while it is invalid.
    const QDateTime earliest(result.earliest, QTime(0, 0));
    CurrentOperator.LastRecordDate = earliest;
    if (!CurrentOperator.FirstTransferDate.isValid() || CurrentOperator.FirstTransferDate > earliest)
        CurrentOperator.FirstTransferDate = earliest;
}

// The patient who received the readings becomes the current one; the caller rebuilds the
// reports once for the whole click.
void ShowPatient(TFrmMain &window, const QString &name)
{
    QComboBox *combo = window.cboSelPatient2;
    // A case-insensitive whole-text match against the patient list; a name not in the list leaves
    // the selection as it is.
    const int index = combo->findText(name, Qt::MatchFixedString);
    if (index < 0)
        return;
    combo->setCurrentIndex(index);
    window.SelectPatient(combo);
}

} // namespace

bool TransferTempToResultLog(TFrmMain &window)
{
    // With the meter query closed there is nothing to transfer, and the call reports success.
    if (!DM->qryMeters.Active())
        return true;
    // The lambda bounds the guard's lifetime, so the grids are live again before any message box
    // below shows.
    const ReadingsTransferResult result = [&window] {
        TransferGuard guard;
        return TransferDownload(DM->adoConn, InputFromWindow(window));
    }();
    for (const QString &message : result.messages)
        WriteDebugLog(message);
    // A failed transfer stops here, before the temporary queries are closed, so the download stays
    // for another try.
    if (result.outcome == TransferOutcome::Failed) {
        WriteDebugLog(QStringLiteral("Transfer temp data to DB Error: ") + result.error);
        ShowErrorMsg(GetLangStr("Error in saving data") + QStringLiteral("\r\n") + result.error);
        return false;
    }
    for (const QString &name : result.unknownPatients)
        ShowErrorMsg(QStringLiteral("Patient (") + name + QStringLiteral(") not exists!"));
    if (!result.dropped.isEmpty())
        ShowReadingsNotStored(GetLangStr("These readings could not be stored:"), result.dropped);
    // Errors in the follow-up after a stored transfer only reach the debug log; the function still
    // returns true because the readings were saved.
    try {
        // The transfer emptied the temporary tables in its own transaction.
        CloseTempQueries();
        ReloadPatientDates(result);
        if (!result.lastPatient.isEmpty())
            ShowPatient(window, result.lastPatient);
    } catch (const std::exception &error) {
        WriteDebugLog(QString::fromUtf8(error.what()));
    }
    return true;
}

} // namespace vmk
