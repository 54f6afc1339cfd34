#pragma once

// The report form: lays out the four printed reports (data list, log book, charts, pie chart)
// from what the main window copied when the print started, and opens each in a preview window
// that does not block. Each report keeps its own printer settings between prints.

#include "reports/report_data.h"
#include "reports/report_document.h"

#include <QObject>
#include <QPointer>
#include <QtPrintSupport/QPrinter>

#include <array>
#include <functional>
#include <memory>

namespace vmk {

class TFrmPreview;

class TFrmReport : public QObject {
    Q_OBJECT

public:
    using ClosedFunction = std::function<void()>;

    explicit TFrmReport(QObject *parent = nullptr);
    // Closes the previews still open without running their closing steps.
    ~TFrmReport() override;

    // reportName is the untranslated name ("Data List", "Log Book", "Glucose Trend", "Standard
    // Day", "Average Day", "Average Week" or "Pie Chart"). Lays the report out, tells the user
    // about rows that could not be read, opens the preview and returns at once; closed runs when
    // the preview closes. While a preview of the same report is open nothing is opened, closed
    // runs at once and the answer is false.
    bool RunReport(const QString &reportName, ReportKind report, ReportInput input, ClosedFunction closed = {});

    // The report laid out without a preview (for files and tests); errors holds what failed.
    ReportDocument BuildReport(const QString &reportName, ReportKind report, ReportInput input) const;

    // The open preview of the report, or nullptr.
    TFrmPreview *Preview(ReportKind report) const;
    QPrinter &Printer(ReportKind report);

    // The name of the last report run.
    QString FReportName;

private:
    static int Index(ReportKind report) { return static_cast<int>(report); }
    static QString PreviewTitle(const QString &reportName, ReportKind report, const ReportHeader &header);

    std::array<std::unique_ptr<QPrinter>, 4> printers_;
    std::array<QPointer<TFrmPreview>, 4> previews_;
};

// The one report form, made at start-up when a printer is installed.
extern TFrmReport *FrmReport;

} // namespace vmk
