#pragma once

// Measures report texts and paints laid-out pages on any paint device. Pages are drawn in
// hundredths of a millimetre with fonts sized in the same unit, so a page looks the same in a
// PDF file, on a printer and in the preview's picture.

#include "reports/report_document.h"

#include <QFont>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

namespace vmk {

QFont ReportQFont(const ReportFont &font);
double TextWidthMm(const QString &text, const ReportFont &font);

// Paints the A4 page into target (device coordinates), scaled to fit and centred.
void PaintPageInto(QPainter &painter, const ReportPage &page, const QRectF &target);
QImage RenderPageImage(const ReportPage &page, double pixelsPerMm);
// Paints the pages first to last (1-based, inclusive) on the device, which the painter has begun
// on; each page fills the device's full page.
void PaintPages(QPainter &painter, QPagedPaintDevice &device, const ReportDocument &document, int first, int last);
// The whole report as an A4 PDF file; false with a reason when the file cannot be written.
bool WriteReportPdf(const ReportDocument &document, const QString &path, QString *error = nullptr);

} // namespace vmk
