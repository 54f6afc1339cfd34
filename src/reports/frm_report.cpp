/*
 * Lays out each report from the copied input and opens it in a preview that does not block,
 * keeping one printer and at most one open preview for each report kind, both indexed by the
 * kind's enum value. RunReport refuses a kind whose preview is still open, then calls BuildReport,
 * which fills a BandLayout with the page header, a footer made for each page and the kind's bands,
 * then lays the pages out. The finished document is shared with the preview together with the
 * kind's printer. The caller's closed function is tied to the preview's destruction, and the
 * destructor disconnects before deleting so that it does not run then.
 */
#include "reports/frm_report.h"

#include "core/clock.h"
#include "core/date_format.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "reports/band_layout.h"
#include "reports/frm_preview.h"
#include "reports/report_bands.h"
#include "reports/report_header.h"
#include "reports/report_text_measure.h"

#include <QGuiApplication>
#include <QScreen>

namespace vmk {

TFrmReport *FrmReport = nullptr;

TFrmReport::TFrmReport(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FrmReport"));
    // Each of the four printers starts as high-resolution A4 portrait; whatever the dialogs later
    // set stays in it for the next print of that kind.
    for (auto &printer : printers_) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
    }
}

TFrmReport::~TFrmReport()
{
    // A preview that closed has deleted itself and its QPointer reads null, so only windows still
    // open are deleted here; disconnecting first keeps their destroyed handler, and with it
    // closed, from running.
    for (QPointer<TFrmPreview> &preview : previews_) {
        if (!preview)
            continue;
        preview->disconnect(this);
        delete preview.data();
    }
}

ReportDocument TFrmReport::BuildReport(const QString &reportName, ReportKind report, ReportInput input) const
{
    BandLayout layout;
    layout.SetPageHeader(BuildPageHeader(report, reportName, input.header));
    const QImage logo = input.logo;
    // The logo is copied into the lambda, so the layout can build the footer for any page number
    // and page count after input has gone.
    layout.SetPageFooter([report, logo](int page, int count) { return BuildPageFooter(report, logo, page, count); });
    QStringList errors = input.printErrors;
    switch (report) {
    case ReportKind::DataList: {
        // A row's band is made to measure it and again when its page is painted.
        auto rows = std::make_shared<const std::vector<DataListRow>>(std::move(input.dataList));
        auto measure = std::make_shared<ReportTextMeasure>();
        // Only the row count and two callbacks reach the layout, one for a row's height and one
        // for its band; the shared pointers keep the rows and the single measurer alive for as
        // long as the layout holds the lambdas.
        layout.SetMadeBands(
            int(rows->size()), [rows, measure](int i) { return DataListBandHeight((*rows)[size_t(i)], *measure); },
            [rows, measure](int i) { return DataListBand((*rows)[size_t(i)], *measure); });
        break;
    }
    // One band per log-book row, then the summary band last.
    case ReportKind::LogBook:
        for (const LogBookRow &row : input.logBook)
            layout.AddBand(LogBookBand(row));
        layout.AddBand(LogBookSummaryBand(input.stats, input.wholeNumbers));
        break;
    case ReportKind::Charts:
    case ReportKind::PieChart:
        // ChartBand may append painting failures to errors, which is why the list is a local copy
        // that is read after the switch.
        layout.AddBand(ChartBand(report, input.chart, errors));
        layout.AddBand(ChartStatisticsBand(report, input.header, input.stats, input.wholeNumbers));
        break;
    }
    ReportDocument document = layout.Layout();
    document.title = PreviewTitle(reportName, report, input.header);
    // errors holds input.printErrors followed by anything the chart band added.
    document.errors = errors;
    return document;
}

QString TFrmReport::PreviewTitle(const QString &reportName, ReportKind report, const ReportHeader &header)
{
    QString name = reportName;
    // Three kinds get a fixed English name; the chart kinds keep reportName. A log book gives
    // provider, patient, "Log Book" and the current date and time, joined by underscores.
    if (report == ReportKind::DataList)
        name = QStringLiteral("Data List");
    else if (report == ReportKind::LogBook)
        name = QStringLiteral("Log Book");
    else if (report == ReportKind::PieChart)
        name = QStringLiteral("Pie Chart");
    const QChar sep = QLatin1Char('_');
    return header.provider + sep + header.patient + sep + name + sep + DateTimeToStr(ClockNow());
}

bool TFrmReport::RunReport(const QString &reportName, ReportKind report, ReportInput input, ClosedFunction closed)
{
    // A reference into previews_, so the assignment further down records the new window; a live
    // pointer means this kind's preview is still open.
    QPointer<TFrmPreview> &open = previews_[size_t(Index(report))];
    if (open) {
        if (closed)
            closed();
        return false;
    }
    FReportName = reportName;
    auto document = std::make_shared<ReportDocument>(BuildReport(reportName, report, std::move(input)));
    // All errors are shown in one message, one per line, before the preview opens.
    if (!document->errors.isEmpty())
        ShowErrorMsg(GetLangStr("Print Error") + QLatin1Char(' ') + document->errors.join(QLatin1Char('\n')));
    // The printer reference stays valid while the form lives, because printers_ are destroyed only
    // after the destructor has deleted any open preview.
    auto *preview = new TFrmPreview(document, &Printer(report));
    preview->FTitle = document->title;
    open = preview;
    // closed is captured by value and runs once the preview is destroyed, whether it was closed by
    // the user or deleted some other way.
    connect(preview, &QObject::destroyed, this, [closed]() {
        if (closed)
            closed();
    });
    // Without a window manager to maximise it the window still takes the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        preview->setGeometry(screen->availableGeometry());
    preview->showMaximized();
    return true;
}

TFrmPreview *TFrmReport::Preview(ReportKind report) const
{
    // Reads null once the preview has deleted itself.
    return previews_[size_t(Index(report))];
}

QPrinter &TFrmReport::Printer(ReportKind report)
{
    return *printers_[size_t(Index(report))];
}

} // namespace vmk
