/*
 * Turns the printer's page range into first and last pages (1-based) and paints them through
 * PaintPages.
 */
#include "reports/report_printing.h"

#include "reports/report_painter.h"

#include <QPainter>

namespace vmk {

bool PrintReportDocument(const ReportDocument &document, QPrinter &printer)
{
    int first = 1;
    int last = document.PageCount();
    // A toPage of 0 runs to the last page. A range past the end prints nothing yet returns true.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return true;
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PaintPages(painter, printer, document, first, last);
    return painter.end();
}

} // namespace vmk
