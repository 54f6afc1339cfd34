/*
 * Places report bands on pages in two passes. PlaceBands walks the band heights down the body area
 * between the header's room and the footer's, recording for each page which band, or which slice
 * of a band, sits at which top. Layout or MadeOnDemand then builds the pages' items from those
 * placements. Layout moves the items of added bands onto the pages and so uses the bands up; a
 * layout with made bands instead keeps the header, footer, maker and placements in a shared block
 * and builds each page when asked for.
 */
#include "reports/band_layout.h"

#include <memory>

namespace vmk {

namespace {

// The body's bottom on every page, below the header's room and above the footer's.
double BodyBottom(double footerHeight)
{
    // For example, with a 10 mm margin and a 12 mm footer, the body ends 22 mm above the page's
    // bottom edge.
    return kPageHeightMm - kPageMarginMm - footerHeight;
}

// An item of a band that reaches below the body is held above it: a text is cut there (its
// painting keeps inside its box), anything else that does not fit is left out.
bool HeldAbove(ReportItem &item, double bottom)
{
    if (item.rect.bottom() <= bottom)
        return true;
    // A text that starts below bottom has nothing left to show, and other kinds are never cut, so
    // both are dropped.
    if (item.kind != ReportItem::Kind::Text || item.rect.top() >= bottom)
        return false;
    item.rect.setBottom(bottom);
    return true;
}

} // namespace

// Once make is set, Layout uses these made bands and ignores any added ones.
void BandLayout::SetMadeBands(int count, BandHeight height, BandMaker make)
{
    madeCount_ = count;
    madeHeight_ = std::move(height);
    make_ = std::move(make);
}

BandLayout::Pages BandLayout::PlaceBands(const std::vector<double> &heights, double footerHeight,
                                         const CutOf &cutOf) const
{
    const double top = kPageMarginMm + header_.height;
    const double bottom = BodyBottom(footerHeight);
    // Starting with one empty page, a layout with no bands still yields a page.
    Pages pages(1);
    double y = top;
    const auto place = [&](int band, double from, double to) {
        pages.last().append(Placement{band, y, from, to});
        y += to - from;
    };
    const auto newPage = [&] {
        pages.append(QList<Placement>());
        y = top;
    };
    for (int i = 0; i < int(heights.size()); ++i) {
        const double height = heights[size_t(i)];
        // Only a band taller than the whole body asks for its cut; a shorter one is never split
        // and moves whole to the next page.
        const BandCut cut = height > bottom - top ? cutOf(i) : BandCut();
        // A page that is still empty takes the band even when it overflows, so the loop never
        // makes empty pages without end.
        if (y + height > bottom && !pages.last().isEmpty() && !cut)
            newPage();
        // A band taller than a page fills the room left and goes on, cut where it may be, on
        // the next pages; where not even its first cut fits, it starts on the next page.
        double from = 0;
        while (cut && y + (height - from) > bottom) {
            // cut is asked about the band position the room left reaches. For example, with y at
            // 100, bottom at 277 and from at 0 it is asked about 177; an answer of 170 places 0 to
            // 170 here and goes on from 170 on a new page.
            const double to = cut(from + (bottom - y));
            if (to > from) {
                place(i, from, to);
                newPage();
                from = to;
            } else if (!pages.last().isEmpty()) {
                newPage();
            } else {
                // Not even a fresh page takes a cut, so the rest is placed whole and HeldAbove
                // keeps its items above the body's bottom.
                break;
            }
        }
        place(i, from, height);
    }
    return pages;
}

void BandLayout::AddPlacedItems(ReportPage &page, const ReportBand &band, const Placement &placement, double bottom)
{
    // A band with part supplies only the items of the slice from..to; other bands use all their
    // items. Both are shifted to the placement's top.
    const QList<ReportItem> parted = band.part ? band.part(placement.from, placement.to) : QList<ReportItem>();
    for (ReportItem item : band.part ? parted : band.items) {
        item.rect.translate(kPageMarginMm, placement.top);
        if (HeldAbove(item, bottom))
            page.items.append(std::move(item));
    }
}

void BandLayout::AddBandItems(ReportPage &page, const ReportBand &band, double top)
{
    // Header and footer items are copied, so one band serves every page, and they are not held
    // above the body's bottom.
    for (ReportItem item : band.items) {
        item.rect.translate(kPageMarginMm, top);
        page.items.append(std::move(item));
    }
}

void BandLayout::MoveBandItems(ReportPage &page, ReportBand &band, double top, double bottom)
{
    // Items are moved out and the band is emptied, which is why a layout can be laid out only
    // once.
    for (ReportItem &item : band.items) {
        item.rect.translate(kPageMarginMm, top);
        if (HeldAbove(item, bottom))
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
        Pages placed;
        double footerHeight = 0;
    };
    // A made band's cut is found by making the band.
    const CutOf cutOf = [this](int band) { return make_(band).cut; };
    // The page maker owns this const block, so pages made later never read the layout's members,
    // and the layout may go before them.
    auto made = std::make_shared<const Made>(
        Made{header_, footer_, make_, PlaceBands(heights, footerHeight, cutOf), footerHeight});
    ReportDocument document;
    const int count = int(made->placed.size());
    // Each page is built from scratch when asked for: the header, each placed band made again,
    // then the footer with its 1-based number and the count.
    document.pages.MakeOnDemand(count, [made, count](int p) {
        ReportPage page;
        AddBandItems(page, made->header, kPageMarginMm);
        const double bottom = BodyBottom(made->footerHeight);
        for (const Placement &placement : made->placed[p])
            AddPlacedItems(page, made->make(placement.band), placement, bottom);
        if (made->footer)
            AddBandItems(page, made->footer(p + 1, count), bottom);
        return page;
    });
    return document;
}

ReportDocument BandLayout::Layout()
{
    // The footer's height is read from page 1 of 1, since it must not depend on the numbers.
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
    const Pages placed = PlaceBands(heights, footerHeight, [this](int band) { return bands_[band].cut; });
    const int count = int(placed.size());
    const double bottom = BodyBottom(footerHeight);
    ReportDocument document;
    for (int p = 0; p < count; ++p) {
        ReportPage page;
        // Reserves the header's and the placed bands' item counts plus four before filling the
        // page.
        qsizetype items = header_.items.size() + 4;
        for (const Placement &placement : placed[p])
            items += bands_[placement.band].items.size();
        page.items.reserve(items);
        AddBandItems(page, header_, kPageMarginMm);
        for (const Placement &placement : placed[p]) {
            ReportBand &band = bands_[placement.band];
            if (band.part)
                AddPlacedItems(page, band, placement, bottom);
            else
                MoveBandItems(page, band, placement.top, bottom);
        }
        if (footer_)
            AddBandItems(page, footer_(p + 1, count), bottom);
        document.pages.append(std::move(page));
    }
    return document;
}

} // namespace vmk
