/*
 * Prints the report shown on the report page through the report form. btnPrintClick first checks
 * the date range and that the data list query has records. PrintCurrentReport then maps the tab
 * control's current index to a ReportTab and calls that tab's Print method. Each Print method does
 * nothing while a preview of its report kind is open; the chart tabs first rebuild the log book
 * statistics. RunPrintedReport copies the header, data, statistics, chart and logo into a
 * ReportInput and hands it to FrmReport. The callback it gets runs only if the main window still
 * exists, and ends in PataChange.
 */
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

#include <optional>

namespace vmk {
namespace {

// name is passed to RunReport as the report's title; kind chooses the report form's layout, and
// four chart tabs share ReportKind::Charts.
struct PrintedReport {
    const char *name;
    ReportKind kind;
};

// By report tab: the untranslated report name and the report of the report form that prints it.
const PrintedReport kPrintedReports[kReportTabCount] = {
    {"Data List", ReportKind::DataList},  {"Log Book", ReportKind::LogBook},   {"Glucose Trend", ReportKind::Charts},
    {"Standard Day", ReportKind::Charts}, {"Pie Chart", ReportKind::PieChart}, {"Average Day", ReportKind::Charts},
    {"Average Week", ReportKind::Charts}};

// kPrintedReports has kReportTabCount entries in tab order, so every ReportTab value from 0 to 6
// indexes it directly.
const PrintedReport &PrintedReportOf(ReportTab tab)
{
    return kPrintedReports[TabIndex(tab)];
}

// Chart tabs ask about the same ReportKind::Charts, so they all get the same answer for one open
// chart preview. With no report form this is false.
bool PreviewOpen(ReportTab tab)
{
    return FrmReport && FrmReport->Preview(PrintedReportOf(tab).kind);
}

ChartPicture PictureOf(const ReportChartView &view)
{
    // The description is copied into the lambda, so the picture paints what the view showed when
    // printing began, even if the view is rebuilt while the preview is open.
    ChartPicture picture;
    const ChartDescription description = view.Description();
    picture.paint = [description](QPainter &painter, const QRectF &area) { RenderChart(description, painter, area); };
    // A view with an empty size gets an 800 by 500 source size, so the painter still has an area
    // to scale from.
    picture.sourceSize = view.size().isEmpty() ? QSizeF(800, 500) : QSizeF(view.size());
    return picture;
}

QImage ReportLogo()
{
    // AppPath and LogoFile are joined with no separator added. An empty LogoFile gives a null
    // image without reading any file.
    const QString path = AppPath + GlobalOption.LogoFile;
    return GlobalOption.LogoFile.isEmpty() ? QImage() : ReadPictureFile(path);
}

} // namespace

bool TFrmMain::ReadingsToReport()
{
    // While downloading or clearing, this returns false with no message. CheckDateRange shows its
    // own message.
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
    // The report preview keeps the event loop running, so the main window may be gone when closed
    // runs; the QPointer then skips PataChange.
    QPointer<TFrmMain> self(this);
    auto closed = [self] {
        if (self)
            self->PataChange();
    };
    // Index -1 (no current tab) gives nullopt: nothing is printed and closed never runs.
    const std::optional<ReportTab> tab = ReportTabAt(PgDataList->currentIndex());
    if (!tab)
        return;
    switch (*tab) {
    case ReportTab::DataList:
        PrintDataList(closed);
        break;
    case ReportTab::LogBook:
        PrintLogBook(closed);
        break;
    case ReportTab::GlucoseTrend:
        PrintGlucoseTrend(closed);
        break;
    case ReportTab::StandardDay:
        PrintStandardDay(closed);
        break;
    case ReportTab::PieChart:
        PrintPieChart(closed);
        break;
    case ReportTab::AverageDay:
        PrintAverageDay(closed);
        break;
    case ReportTab::AverageWeek:
        PrintAverageWeek(closed);
        break;
    }
}

ReportChartView *TFrmMain::ChartOfTab(ReportTab tab) const
{
    // The array is in chart-tab order and indexed by ChartIndex. For example, PieChart (4) minus
    // GlucoseTrend (2) gives 2, which selects MCPieChart.
    const std::array<ReportChartView *, kChartTabCount> charts{MCTrend, MCStandardDay, MCPieChart, MCAverageDay,
                                                               MCAverageWeek};
    // The two list tabs get nullptr, so their reports carry no chart picture.
    return IsChartTab(tab) ? charts[size_t(ChartIndex(tab))] : nullptr;
}

bool TFrmMain::RunPrintedReport(ReportTab tab, std::function<void()> after)
{
    // With no report form, after runs at once and the call counts as done.
    if (!FrmReport) {
        if (after)
            after();
        return true;
    }
    const PrintedReport &report = PrintedReportOf(tab);
    ReportInput input;
    const HeaderChoices choices{cboGender->currentText(), cboData_DateRange->currentText(), cboData_DateFrom->Date(),
                                cboData_DateTo->Date(), GlobalOption.MeterSetting.UnitText};
    const TDM *dm = DM;
    // Glucose values in the header are turned into text by the data module's FormatGlucose.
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
    // The statistics are copied as they are now; PrintGlucoseTrend recomputes them for its visible
    // series just before this call.
    input.stats = LogBookStats;
    // Whole numbers are printed only when ValueFormat is exactly the text '0', quotes included.
    input.wholeNumbers = ValueFormat == QStringLiteral("'0'");
    if (const ReportChartView *chart = ChartOfTab(tab))
        input.chart = PictureOf(*chart);
    input.logo = ReportLogo();
    QPointer<TFrmMain> self(this);
    // after is wrapped so that it is skipped once the main window is destroyed. This lets the
    // Print methods' lambdas capture this.
    return FrmReport->RunReport(QLatin1String(report.name), report.kind, std::move(input), [self, after] {
        if (self && after)
            after();
    });
}

void TFrmMain::PrintDataList(std::function<void()> closed)
{
    if (!PreviewOpen(ReportTab::DataList))
        RunPrintedReport(ReportTab::DataList, std::move(closed));
}

void TFrmMain::PrintLogBook(std::function<void()> closed)
{
    if (!PreviewOpen(ReportTab::LogBook))
        RunPrintedReport(ReportTab::LogBook, std::move(closed));
}

void TFrmMain::PrintGlucoseTrend(std::function<void()> closed)
{
    if (PreviewOpen(ReportTab::GlucoseTrend))
        return;
    // The statistics printed with the trend count only the slots of the series shown.
    const int before = MCTrend->SeriesVisible(QStringLiteral("Series1")) ? 1 : 0;
    const int after = MCTrend->SeriesVisible(QStringLiteral("Series2")) ? 1 : 0;
    const int night = MCTrend->SeriesVisible(QStringLiteral("Series3")) ? 1 : 0;
    CalcLogBookStats(TSlotSwitches{before, after, before, after, before, after, night});
    // After the preview closes, ShowLogBook rebuilds the log book view, which the
    // series-restricted statistics replaced.
    RunPrintedReport(ReportTab::GlucoseTrend, [this, closed] {
        ShowLogBook();
        if (closed)
            closed();
    });
}

void TFrmMain::PrintStandardDay(std::function<void()> closed)
{
    if (PreviewOpen(ReportTab::StandardDay))
        return;
    // The log book view and, when it succeeds, the statistics panels are rebuilt before
    // RunPrintedReport copies LogBookStats.
    ShowLogBook();
    RunPrintedReport(ReportTab::StandardDay, std::move(closed));
}

void TFrmMain::PrintPieChart(std::function<void()> closed)
{
    if (PreviewOpen(ReportTab::PieChart))
        return;
    ShowLogBook();
    RunPrintedReport(ReportTab::PieChart, std::move(closed));
}

void TFrmMain::PrintAverageDay(std::function<void()> closed)
{
    if (PreviewOpen(ReportTab::AverageDay))
        return;
    ShowLogBook();
    RunPrintedReport(ReportTab::AverageDay, std::move(closed));
}

void TFrmMain::PrintAverageWeek(std::function<void()> closed)
{
    if (PreviewOpen(ReportTab::AverageWeek))
        return;
    ShowLogBook();
    RunPrintedReport(ReportTab::AverageWeek, std::move(closed));
}

} // namespace vmk
