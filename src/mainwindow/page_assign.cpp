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
    lblAppendDataHint = NewLabel(ts1, "lblAppendDataHint", "Please choose the patient to whom the records belong.",
                                 QPoint(300, 24));
    SetHelpKeyword(lblAppendDataHint, QStringLiteral("00040000"));
    GBAddRec2Meter = NewGroupBox(ts1, "GBAddRec2Meter", "", QRect(192, 48, 615, 108));
    SetHelpKeyword(GBAddRec2Meter, QStringLiteral("19086118"));
    GridMeter = NewGrid(GBAddRec2Meter, "GridMeter");
    GPMeterRecords = NewGroupBox(ts1, "GPMeterRecords", "", QRect(192, 168, 615, 288));
    SetHelpKeyword(GPMeterRecords, QStringLiteral("19286148"));
    GridRecords = NewGrid(GPMeterRecords, "GridRecords");
}

void TFrmMain::BindAssignGrids()
{
    if (!DM)
        return;
    GridMeterModel = new DatasetModel(&DM->qryMeters, this);
    AttachDatasetView(*GridMeter, *GridMeterModel);
    GridRecordsModel = new DatasetModel(&DM->qryMetersRec, this);
    AttachDatasetView(*GridRecords, *GridRecordsModel);
    if (GridMeterModel->ColumnCount() >= 2) {
        GridMeter->setColumnWidth(0, 40);
        GridMeter->setColumnWidth(1, 200);
    }
    if (GridRecordsModel->ColumnCount() >= 1)
        GridRecords->setColumnWidth(0, 40);
}

void TFrmMain::UpdateCheckedCount() {}

} // namespace vmk
