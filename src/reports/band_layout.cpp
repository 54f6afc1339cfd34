#include "reports/band_layout.h"

#include <memory>

namespace vmk {

void BandLayout::SetMadeBands(int count, BandHeight height, BandMaker make)
{
    madeCount_ = count;
    madeHeight_ = std::move(height);
    make_ = std::move(make);
}

QList<QList<BandLayout::Placement>> BandLayout::PlaceBands(const std::vector<double> &heights,
                                                           double footerHeight) const
{
    const double top = kPageMarginMm + header_.height;
    const double bottom = kPageHeightMm - kPageMarginMm - footerHeight;
    QList<QList<Placement>> pages(1);
    double y = top;
    for (int i = 0; i < int(heights.size()); ++i) {
        const double height = heights[size_t(i)];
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

// Each page made when asked for: the header, the bands placed on it made again, the footer.
ReportDocument BandLayout::MadeOnDemand(const std::vector<double> &heights, double footerHeight) const
{
    struct Made {
        ReportBand header;
        FooterFunction footer;
        BandMaker make;
        QList<QList<Placement>> placed;
        double footerHeight = 0;
    };
    auto made =
        std::make_shared<const Made>(Made{header_, footer_, make_, PlaceBands(heights, footerHeight), footerHeight});
    ReportDocument document;
    const int count = int(made->placed.size());
    document.pages.MakeOnDemand(count, [made, count](int p) {
        ReportPage page;
        AddBandItems(page, made->header, kPageMarginMm);
        for (const Placement &placement : made->placed[p])
            AddBandItems(page, made->make(placement.band), placement.top);
        if (made->footer)
            AddBandItems(page, made->footer(p + 1, count), kPageHeightMm - kPageMarginMm - made->footerHeight);
        return page;
    });
    return document;
}

ReportDocument BandLayout::Layout()
{
    const double footerHeight = footer_ ? footer_(1, 1).height : 0.0;
    if (make_) {
        std::vector<double> heights(static_cast<size_t>(madeCount_));
        for (int i = 0; i < madeCount_; ++i)
            heights[size_t(i)] = madeHeight_(i);
        return MadeOnDemand(heights, footerHeight);
    }
    std::vector<double> heights;
    heights.reserve(size_t(bands_.size()));
    for (const ReportBand &band : bands_)
        heights.push_back(band.height);
    const QList<QList<Placement>> placed = PlaceBands(heights, footerHeight);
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
