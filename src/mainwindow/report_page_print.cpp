#include "core/globals.h"
#include "core/message_boxes.h"
#include "data/data_module.h"
#include "data/report_queries.h"
#include "mainwindow/frm_main.h"
#include "widgets/tab_control.h"

namespace vmk {

void TFrmMain::btnPrintClick()
{
    if (!CheckDateRange() || Downloading || Clearing)
        return;
    const Dataset *readings = DM ? &DM->qryCheckDataEntry : nullptr;
    if (!readings || !readings->Active() || readings->RecordCount() < 1) {
        ShowInfoMsg(QStringLiteral("No Records!"));
        return;
    }
    PrintCurrentReport();
}

void TFrmMain::PrintCurrentReport()
{
    switch (PgDataList->currentIndex()) {
    case 0:
        PrintDataList();
        break;
    case 1:
        PrintLogBook();
        break;
    case 2:
        PrintGlucoseTrend();
        break;
    case 3:
        PrintStandardDay();
        break;
    case 4:
        PrintPieChart();
        break;
    case 5:
        PrintAverageDay();
        break;
    case 6:
        PrintAverageWeek();
        break;
    default:
        break;
    }
    PataChange();
}

void TFrmMain::PrintDataList()
{
    // The preview keeps running the event loop: a refresh, a patient change or a deletion meanwhile
    // must not change the rows it shows, so it gets a copy of them.
    const DatasetSnapshot rows(DM->qryCheckDataEntry);
    if (RunReportHook)
        RunReportHook(0, QStringLiteral("Data List"), &rows);
}

void TFrmMain::PrintLogBook()
{
    if (RunReportHook)
        RunReportHook(1, QStringLiteral("Log Book"), nullptr);
}

void TFrmMain::PrintGlucoseTrend()
{
    if (RunReportHook)
        RunReportHook(2, QStringLiteral("Glucose Trend"), nullptr);
    // The trend's print may narrow the statistics to the series shown; the log book puts all back.
    RebuildReportView(1);
}

void TFrmMain::PrintStandardDay()
{
    RebuildReportView(1);
    if (RunReportHook)
        RunReportHook(3, QStringLiteral("Standard Day"), nullptr);
}

void TFrmMain::PrintPieChart()
{
    RebuildReportView(1);
    if (RunReportHook)
        RunReportHook(4, QStringLiteral("Pie Chart"), nullptr);
}

void TFrmMain::PrintAverageDay()
{
    RebuildReportView(1);
    if (RunReportHook)
        RunReportHook(5, QStringLiteral("Average Day"), nullptr);
}

void TFrmMain::PrintAverageWeek()
{
    RebuildReportView(1);
    if (RunReportHook)
        RunReportHook(6, QStringLiteral("Average Week"), nullptr);
}

} // namespace vmk
