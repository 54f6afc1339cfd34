#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/picture_file.h"
#include "data/data_module.h"
#include "mainwindow/frm_main.h"
#include "reports/frm_report.h"
#include "reports/report_snapshot.h"
#include "widgets/chart_builder.h"
#include "widgets/date_edit.h"
#include "widgets/report_chart_view.h"
#include "widgets/tab_control.h"

#include <QComboBox>
#include <QFile>
#include <QPointer>

namespace vmk {
namespace {

struct PrintedReport {
    const char *name;
    ReportKind kind;
};

// By report tab: the untranslated report name and the report of the report form that prints it.
const PrintedReport kPrintedReports[kReportTabCount] = {
    {"Data List", ReportKind::DataList},  {"Log Book", ReportKind::LogBook},   {"Glucose Trend", ReportKind::Charts},
    {"Standard Day", ReportKind::Charts}, {"Pie Chart", ReportKind::PieChart}, {"Average Day", ReportKind::Charts},
    {"Average Week", ReportKind::Charts}};

bool PreviewOpen(int tab)
{
    return FrmReport && FrmReport->Preview(kPrintedReports[tab].kind);
}

ChartPicture PictureOf(const ReportChartView &view)
{
    ChartPicture picture;
    const ChartDescription description = view.Description();
    picture.paint = [description](QPainter &painter, const QRectF &area) { RenderChart(description, painter, area); };
    picture.sourceSize = view.size().isEmpty() ? QSizeF(800, 500) : QSizeF(view.size());
    return picture;
}

QImage ReportLogo()
{
    const QString path = AppPath + GlobalOption.LogoFile;
    return GlobalOption.LogoFile.isEmpty() ? QImage() : ReadPictureFile(path);
}

} // namespace

bool TFrmMain::ReadingsToReport()
{
    if (!CheckDateRange() || Downloading || Clearing)
        return false;
    const Dataset *readings = DM ? &DM->qryCheckDataEntry : nullptr;
    if (!readings || !readings->Active() || readings->RecordCount() < 1) {
        ShowInfoMsg(QStringLiteral("No Records!"));
        return false;
    }
    return true;
}

void TFrmMain::btnPrintClick()
{
    if (ReadingsToReport())
        PrintCurrentReport();
}

void TFrmMain::PrintCurrentReport()
{
    QPointer<TFrmMain> self(this);
    auto closed = [self] {
        if (self)
            self->PataChange();
    };
    switch (PgDataList->currentIndex()) {
    case 0:
        PrintDataList(closed);
        break;
    case 1:
        PrintLogBook(closed);
        break;
    case 2:
        PrintGlucoseTrend(closed);
        break;
    case 3:
        PrintStandardDay(closed);
        break;
    case 4:
        PrintPieChart(closed);
        break;
    case 5:
        PrintAverageDay(closed);
        break;
    case 6:
        PrintAverageWeek(closed);
        break;
    default:
        break;
    }
}

ReportChartView *TFrmMain::ChartOfTab(int tab) const
{
    const std::array<ReportChartView *, 5> charts{MCTrend, MCStandardDay, MCPieChart, MCAverageDay, MCAverageWeek};
    return tab >= 2 && tab < kReportTabCount ? charts[size_t(tab - 2)] : nullptr;
}

bool TFrmMain::RunPrintedReport(int tab, std::function<void()> after)
{
    if (!FrmReport) {
        if (after)
            after();
        return true;
    }
    const PrintedReport &report = kPrintedReports[tab];
    ReportInput input;
    const HeaderChoices choices{cboGender->currentText(), cboData_DateRange->currentText(), cboData_DateFrom->Date(),
                                cboData_DateTo->Date(), GlobalOption.MeterSetting.UnitText};
    const TDM *dm = DM;
    input.header = ReadReportHeader(dm->qryCheckData, dm->qryProviderData, choices, [dm](double value) {
        QString text;
        dm->FormatGlucose(false, text, value);
        return text;
    });
    // The preview keeps the event loop running: a refresh, a patient change or a deletion
    // meanwhile must not change what it shows, so it gets copies.
    if (report.kind == ReportKind::DataList)
        input.dataList = SnapshotDataList(dm->qryCheckDataEntry, input.printErrors);
    else if (report.kind == ReportKind::LogBook)
        input.logBook = SnapshotLogBook(dm->QryLogBook, input.printErrors);
    input.stats = LogBookStats;
    input.wholeNumbers = ValueFormat == QStringLiteral("'0'");
    if (const ReportChartView *chart = ChartOfTab(tab))
        input.chart = PictureOf(*chart);
    input.logo = ReportLogo();
    QPointer<TFrmMain> self(this);
    return FrmReport->RunReport(QLatin1String(report.name), report.kind, std::move(input), [self, after] {
        if (self && after)
            after();
    });
}

void TFrmMain::PrintDataList(std::function<void()> closed)
{
    if (!PreviewOpen(0))
        RunPrintedReport(0, std::move(closed));
}

void TFrmMain::PrintLogBook(std::function<void()> closed)
{
    if (!PreviewOpen(1))
        RunPrintedReport(1, std::move(closed));
}

void TFrmMain::PrintGlucoseTrend(std::function<void()> closed)
{
    if (PreviewOpen(2))
        return;
    // The statistics printed with the trend count only the slots of the series shown.
    const int before = MCTrend->SeriesVisible(QStringLiteral("Series1")) ? 1 : 0;
    const int after = MCTrend->SeriesVisible(QStringLiteral("Series2")) ? 1 : 0;
    const int night = MCTrend->SeriesVisible(QStringLiteral("Series3")) ? 1 : 0;
    CalcLogBookStats(TSlotSwitches{before, after, before, after, before, after, night});
    RunPrintedReport(2, [this, closed] {
        ShowLogBook();
        if (closed)
            closed();
    });
}

void TFrmMain::PrintStandardDay(std::function<void()> closed)
{
    if (PreviewOpen(3))
        return;
    ShowLogBook();
    RunPrintedReport(3, std::move(closed));
}

void TFrmMain::PrintPieChart(std::function<void()> closed)
{
    if (PreviewOpen(4))
        return;
    ShowLogBook();
    RunPrintedReport(4, std::move(closed));
}

void TFrmMain::PrintAverageDay(std::function<void()> closed)
{
    if (PreviewOpen(5))
        return;
    ShowLogBook();
    RunPrintedReport(5, std::move(closed));
}

void TFrmMain::PrintAverageWeek(std::function<void()> closed)
{
    if (PreviewOpen(6))
        return;
    ShowLogBook();
    RunPrintedReport(6, std::move(closed));
}

} // namespace vmk
