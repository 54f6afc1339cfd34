/*
 * Imports readings from a shared meter block into temporary tables and refreshes the meter and
 * record grids. LoadShareDataToTemp calls ImportShareData. ImportShareData closes both meter
 * queries, runs ImportDownload, reopens the queries and sets the record columns and counts. While
 * it runs, ImportGuard holds a wait cursor and disables the queries' controls. A failed import
 * throws, and the guard still restores the cursor and controls. Record lines that were not taken
 * are shown only after the guard is gone.
 */
#include "mainwindow/main_db_import.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/glucose.h"
#include "data/readings_import.h"
#include "mainwindow/frm_main.h"
#include "meters/meter_block.h"
#include "widgets/dataset_model.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>

#include <stdexcept>

namespace vmk {

namespace {

void SetRecordColumns(TFrmMain &window)
{
    // Columns 1 to 3 are rewritten, so at least four columns are needed; column 0 is left as it
    // is.
    if (!window.GridRecordsModel || window.GridRecordsModel->ColumnCount() < 4)
        return;
    const char *titles[] = {"Date", "Time", "Value"};
    const QString fields[] = {QStringLiteral("fDate"), QStringLiteral("fTime"),
                              DisplayIsStoredUnit() ? QStringLiteral("fValue1") : QStringLiteral("fValue2")};
    for (int c = 1; c <= 3; ++c) {
        DatasetColumn &column = window.GridRecordsModel->Column(c);
        column.title = GetLangStr(titles[c - 1]);
        column.fieldName = fields[c - 1];
    }
    window.GridRecordsModel->ColumnsChanged();
}

void SetMeterPatientPickList(TFrmMain &window)
{
    // Column 3 offers the names from cboSelPatient as both its keys and its shown values.
    if (!window.GridMeterModel || window.GridMeterModel->ColumnCount() < 4 || !window.cboSelPatient)
        return;
    QStringList names;
    for (int i = 0; i < window.cboSelPatient->count(); ++i)
        names << window.cboSelPatient->itemText(i);
    DatasetColumn &column = window.GridMeterModel->Column(3);
    column.keyList = names;
    column.pickList = names;
    window.GridMeterModel->ColumnsChanged();
}

// Restores the cursor and the grids whichever way the import ends.
struct ImportGuard {
    ImportGuard()
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        DM->qryMetersRec.DisableControls();
        DM->qryMeters.DisableControls();
    }
    ~ImportGuard()
    {
        QGuiApplication::restoreOverrideCursor();
        DM->qryMetersRec.EnableControls();
        DM->qryMeters.EnableControls();
    }
};

void ShowImportedCounts(TFrmMain &window, const ReadingsImportResult &result)
{
    window.GPMeterRecords->setTitle(GetLangStr("Records:") + QString::number(result.records) + QLatin1Char('(') +
                                    GetLangStr("Checked") + QLatin1Char(':') + QString::number(result.checked) +
                                    QLatin1Char(')'));
    // 0 means none checked, 2 all and 1 some; 5 records with 3 checked gives 1, and 0 records
    // gives 0 because the zero test comes first.
    if (result.checked == 0)
        window.RecordsCheckState = 0;
    else
        window.RecordsCheckState = result.checked == result.records ? 2 : 1;
    if (window.GridRecordsModel)
        window.GridRecordsModel->SetTitleImage(0, window.RecordsCheckState);
}

// The import with the grids and the cursor held; rejected receives the record lines not taken.
int ImportShareData(TFrmMain &window, QStringList &rejected)
{
    // shared is declared before guard, so it is destroyed after the guard has restored the cursor
    // and controls.
    SharedMeterBlock shared;
    ImportGuard guard;
    // Both queries are closed while the import writes the tables and reopened afterwards.
    DM->qryMeters.Close();
    DM->qryMetersRec.Close();
    SetMeterPatientPickList(window);
    ReadingsImportInput input;
    input.block = shared.Block();
    input.itemCount = shared.ItemCount();
    input.patientName = window.cboSelPatient->currentText();
    input.unitScale = GlobalOption.MeterSetting.UnitScale;
    const ReadingsImportResult result = ImportDownload(DM->adoConn, input);
    for (const QString &message : result.messages)
        WriteDebugLog(message);
    // Messages are logged even for a failed import, and the throw leaves rejected unchanged.
    if (result.outcome == ImportOutcome::Failed)
        throw std::runtime_error(result.error.toStdString());
    rejected = result.rejected;
    // Field names are kept only when at least one item was read.
    if (result.itemsRead > 0)
        GlobalOption.MeterSetting.FieldNames = result.fieldNames;
    // The records grid shows the records of the last meter read.
    DM->qryMetersRec.Open();
    DM->qryMeters.Open();
    DM->qryMeters.Last();
    SetRecordColumns(window);
    if (result.itemsRead > 0)
        ShowImportedCounts(window, result);
    return result.Code();
}

} // namespace

void ShowReadingsNotStored(const QString &intro, const QStringList &readings)
{
    // A box the screen can hold: a long list ends with the count of the rest.
    constexpr qsizetype kShown = 20;
    // At most 20 readings are listed, one per line; for example, 25 gives 20 lines followed by
    // "... and 5 more".
    QString text = intro;
    for (qsizetype i = 0; i < readings.size() && i < kShown; ++i)
        text += QStringLiteral("\r\n") + readings[i];
    if (readings.size() > kShown)
        text += QStringLiteral("\r\n") + GetLangStr("... and %1 more").arg(readings.size() - kShown);
    ShowWarningMsg(text);
}

void CloseTempQueries()
{
    DM->qryMetersRec.Close();
    DM->qryMeters.Close();
}

void ClearTempTables()
{
    // The queries are closed before their tables are emptied.
    CloseTempQueries();
    EmptyTempTables(DM->adoConn);
}

int LoadShareDataToTemp(TFrmMain &window)
{
    QStringList rejected;
    // An exception from the import reaches the caller, and the rejected readings are then not
    // shown.
    const int code = ImportShareData(window, rejected);
    // Told once the grids and the cursor are back.
    if (!rejected.isEmpty())
        ShowReadingsNotStored(GetLangStr("These readings from the meter could not be read and are not stored:"),
                              rejected);
    return code;
}

} // namespace vmk
