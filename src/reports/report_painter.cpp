/*
 * Paints laid-out pages onto any QPainter. Places in millimetres are multiplied by 100, fonts are
 * pixel-sized in the same hundredth-millimetre unit, and the painter is scaled so the 210 × 297 mm
 * page fits the target, centred; TextWidthMm measures with the same font. PaintPages drives a
 * paged device page by page, WriteReportPdf sets up a 600-dpi A4 PDF without margins for it, and
 * RenderPageImage paints one page onto a white image.
 */
#include "reports/report_painter.h"

#include <QFontMetricsF>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace vmk {

namespace {

constexpr double kUnitsPerMm = 100.0;
constexpr double kMmPerPoint = 25.4 / 72.0;

QRectF ToUnits(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

void PaintText(QPainter &painter, const ReportItem &item)
{
    painter.setFont(ReportQFont(item.font));
    painter.setPen(Qt::black);
    painter.drawText(ToUnits(item.rect), item.flags, item.text);
}

void PaintLine(QPainter &painter, const ReportItem &item)
{
    painter.setPen(QPen(Qt::black, item.penWidth * kUnitsPerMm));
    const QRectF r = ToUnits(item.rect);
    painter.drawLine(r.topLeft(), r.bottomRight());
}

void PaintFrame(QPainter &painter, const ReportItem &item)
{
    painter.setPen(QPen(Qt::black, item.penWidth * kUnitsPerMm));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(ToUnits(item.rect));
}

void PaintImage(QPainter &painter, const ReportItem &item)
{
    if (item.image.isNull())
        return;
    const QRectF box = ToUnits(item.rect);
    QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(box.topLeft(), size), item.image);
}

} // namespace

// Points become hundredths of a millimetre: 9 pt × 25.4 / 72 = 3.175 mm = 317.5 units, rounded to
// a 318-pixel font, and never below 1. The font asks for no hinting.
QFont ReportQFont(const ReportFont &font)
{
    QFont qfont(QStringLiteral("DejaVu Sans"));
    qfont.setStyleHint(QFont::SansSerif);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setPixelSize(std::max(1, int(std::lround(font.pointSize * kMmPerPoint * kUnitsPerMm))));
    qfont.setBold(font.bold);
    qfont.setKerning(font.kerned);
    return qfont;
}

// Measured in units with the font that painting uses, then divided by 100 to give millimetres.
double TextWidthMm(const QString &text, const ReportFont &font)
{
    return QFontMetricsF(ReportQFont(font)).horizontalAdvance(text) / kUnitsPerMm;
}

void PaintPageInto(QPainter &painter, const ReportPage &page, const QRectF &target)
{
    // Example: a 1000 × 1000 target gives min(4.762, 3.367) / 100 = 0.03367. The page then uses
    // 707 × 1000 and is moved 146.5 to the right to centre it.
    const double scale = std::min(target.width() / kPageWidthMm, target.height() / kPageHeightMm) / kUnitsPerMm;
    const QSizeF used(kPageWidthMm * kUnitsPerMm * scale, kPageHeightMm * kUnitsPerMm * scale);
    // save and restore leave the caller's painter state as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(target.x() + (target.width() - used.width()) / 2,
                      target.y() + (target.height() - used.height()) / 2);
    painter.scale(scale, scale);
    for (const ReportItem &item : page.items) {
        switch (item.kind) {
        case ReportItem::Kind::Text:
            PaintText(painter, item);
            break;
        case ReportItem::Kind::Line:
            PaintLine(painter, item);
            break;
        case ReportItem::Kind::Frame:
            PaintFrame(painter, item);
            break;
        case ReportItem::Kind::Image:
            PaintImage(painter, item);
            break;
        }
    }
    painter.restore();
}

QImage RenderPageImage(const ReportPage &page, double pixelsPerMm)
{
    // At 4 px/mm the image is 840 × 1188. It is filled white first, since painting covers only the
    // items.
    QImage image(int(std::lround(kPageWidthMm * pixelsPerMm)), int(std::lround(kPageHeightMm * pixelsPerMm)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPageInto(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

void PaintPages(QPainter &painter, QPagedPaintDevice &device, const ReportDocument &document, int first, int last)
{
    // The range is clamped to 1..PageCount; an empty range paints nothing and adds no page.
    first = std::max(first, 1);
    last = std::min(last, document.PageCount());
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRectPixels(device.logicalDpiX());
    const QRectF paintRect = layout.paintRectPixels(device.logicalDpiX());
    // The painter's origin is the corner of the printable area unless the device prints on the
    // full page; the A4 page goes onto the whole sheet either way.
    const QRectF target(full.topLeft() - paintRect.topLeft(), full.size());
    for (int p = first; p <= last; ++p) {
        // The device is already on its first page, so a new page is added only between pages.
        if (p > first)
            device.newPage();
        PaintPageInto(painter, document.pages[p - 1], target);
    }
}

bool WriteReportPdf(const ReportDocument &document, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(600);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("VorlenDMS"));
    QPainter painter;
    // error is set only when the painter cannot begin; otherwise the result is whatever ending the
    // painter reports.
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    PaintPages(painter, writer, document, 1, document.PageCount());
    return painter.end();
}

} // namespace vmk
