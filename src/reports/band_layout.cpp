#include "reports/band_layout.h"

namespace vmk {

QList<QList<BandLayout::Placement>> BandLayout::PlaceBands(double footerHeight) const
{
    const double top = kPageMarginMm + header_.height;
    const double bottom = kPageHeightMm - kPageMarginMm - footerHeight;
    QList<QList<Placement>> pages(1);
    double y = top;
    for (int i = 0; i < bands_.size(); ++i) {
        const double height = bands_[i].height;
        if (y + height > bottom && !pages.last().isEmpty()) {
            pages.append(QList<Placement>());
            y = top;
        }
        pages.last().append(Placement{i, y});
        y += height;
    }
    return pages;
}

void BandLayout::AddBandItems(ReportPage &page, const ReportBand &band, double top)
{
    for (ReportItem item : band.items) {
        item.rect.translate(kPageMarginMm, top);
        page.items.append(std::move(item));
    }
}

void BandLayout::MoveBandItems(ReportPage &page, ReportBand &band, double top)
{
    for (ReportItem &item : band.items) {
        item.rect.translate(kPageMarginMm, top);
        page.items.append(std::move(item));
    }
    band.items.clear();
}

ReportDocument BandLayout::Layout()
{
    const double footerHeight = footer_ ? footer_(1, 1).height : 0.0;
    const QList<QList<Placement>> placed = PlaceBands(footerHeight);
    const int count = int(placed.size());
    ReportDocument document;
    for (int p = 0; p < count; ++p) {
        ReportPage page;
        qsizetype items = header_.items.size() + 4;
        for (const Placement &placement : placed[p])
            items += bands_[placement.band].items.size();
        page.items.reserve(items);
        AddBandItems(page, header_, kPageMarginMm);
        for (const Placement &placement : placed[p])
            MoveBandItems(page, bands_[placement.band], placement.top);
        if (footer_)
            AddBandItems(page, footer_(p + 1, count), kPageHeightMm - kPageMarginMm - footerHeight);
        document.pages.append(std::move(page));
    }
    return document;
}

} // namespace vmk
