/*
 * Lays out the page for assigning meter records to a patient and binds its two grids to the data
 * module: a meters grid over qryMeters and a records grid over qryMetersRec. BuildAssignPage must
 * run before BindAssignGrids, which dereferences the grids that BuildAssignPage creates.
 */
#include "data/data_module.h"
#include "data/dataset_model.h"
#include "mainwindow/form_builders.h"
#include "mainwindow/form_controls.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/percent_layout.h"

#include <QGroupBox>
#include <QTableView>

namespace vmk {

void TFrmMain::BuildAssignPage()
{
    ts1 = NewPage(MainPage, "ts1");
    Background4 = NewBackground(ts1, "Background4");
    lblAppendDataHint = NewLabel(ts1, "lblAppendDataHint", "Assign Records to Patient", QPoint(300, 24));
    SetHelpKeyword(lblAppendDataHint, QStringLiteral("00040000"));
    GBAddRec2Meter = NewGroupBox(ts1, "GBAddRec2Meter", "Meters:", QRect(192, 48, 615, 108));
    SetHelpKeyword(GBAddRec2Meter, QStringLiteral("19086118"));
    GridMeter = NewGrid(GBAddRec2Meter, "GridMeter");
    GPMeterRecords = NewGroupBox(ts1, "GPMeterRecords", "Records:", QRect(192, 168, 615, 288));
    SetHelpKeyword(GPMeterRecords, QStringLiteral("19286148"));
    GridRecords = NewGrid(GPMeterRecords, "GridRecords");
}

void TFrmMain::BindAssignGrids()
{
    // With no data module nothing is bound and no models are created, so the grids stay without
    // models.
    if (!DM)
        return;
    GridMeterModel = new DatasetModel(&DM->qryMeters, this);
    DatasetColumn check{QStringLiteral("fCheck")};
    check.checkBox = true;
    // The check box column is made editable so that meters can be ticked in the grid.
    check.readOnly = false;
    DatasetColumn patient{QStringLiteral("fPatient"), QStringLiteral("Which Patient?")};
    // The records always go to the shown patient: the choice of another one is not offered.
    patient.hidden = true;
    DatasetColumn recordNumber{QStringLiteral("fRecordNumber"), QStringLiteral("Record Number")};
    recordNumber.hidden = true;
    GridMeterModel->SetColumns(
        {check, DatasetColumn{QStringLiteral("fMeterID"), QStringLiteral("MeterID")}, recordNumber, patient});
    AttachDatasetView(*GridMeter, *GridMeterModel);
    // Widths go by position in the column list: 0 is the check box and 1 is the meter ID.
    GridMeter->setColumnWidth(0, 40);
    GridMeter->setColumnWidth(1, 200);

    // Both models take the window as parent, which deletes them along with it.
    GridRecordsModel = new DatasetModel(&DM->qryMetersRec, this);
    DatasetColumn visible{QStringLiteral("fVisCheck")};
    // Unlike the meter check, this check box keeps the column's default read-only setting.
    visible.checkBox = true;
    // The value column's field follows the display unit; the import binds it.
    GridRecordsModel->SetColumns({visible, DatasetColumn{QStringLiteral("fDate"), QStringLiteral("Date")},
                                  DatasetColumn{QStringLiteral("fTime"), QStringLiteral("Time")},
                                  DatasetColumn{QString(), QStringLiteral("Value")}});
    AttachDatasetView(*GridRecords, *GridRecordsModel);
    GridRecords->setColumnWidth(0, 40);
}

void TFrmMain::UpdateCheckedCount() {}

} // namespace vmk
