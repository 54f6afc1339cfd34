#pragma once

// Lays bands out on A4 portrait pages with 10 mm margins: the page header at the top of every
// page, the footer at the bottom of every page, the body bands in order between them, a band
// that does not fit on the current page starting the next one. A band taller than a whole page
// that may be cut fills the room left and continues on the next pages; nothing of a band is ever
// drawn below the body, over the footer. A first pass places the bands and counts the pages; the
// second builds each page with its footer, which may show the count.

#include "reports/report_document.h"

#include <functional>
#include <vector>

namespace vmk {

class BandLayout {
public:
    // Footer of page (1-based) out of count; its height must not depend on the numbers.
    using FooterFunction = std::function<ReportBand(int page, int count)>;

    void SetPageHeader(ReportBand header) { header_ = std::move(header); }
    void SetPageFooter(FooterFunction footer) { footer_ = std::move(footer); }
    void AddBand(ReportBand band) { bands_.append(std::move(band)); }
    // Instead of added bands, count body bands made when their page is made: height(i) is the
    // height of the band make(i) gives. The pages of such a layout are made when asked for, so
    // that a list of many thousand rows is never held as items of every page at once.
    using BandHeight = std::function<double(int band)>;
    using BandMaker = std::function<ReportBand(int band)>;
    void SetMadeBands(int count, BandHeight height, BandMaker make);

    // At least one page, also without body bands. The body bands move onto the pages: a layout
    // is laid out once.
    ReportDocument Layout();

private:
    // A band, or the part of it between from and to, placed at top on its page.
    struct Placement {
        int band;
        double top;
        double from;
        double to;
    };
    using Pages = QList<QList<Placement>>;
    // The cut of a band taller than a page, or none.
    using CutOf = std::function<BandCut(int band)>;
    Pages PlaceBands(const std::vector<double> &heights, double footerHeight, const CutOf &cutOf) const;
    ReportDocument MadeOnDemand(const std::vector<double> &heights, double footerHeight) const;
    // The items of the placed band or part, moved to their place and held above bottom.
    static void AddPlacedItems(ReportPage &page, const ReportBand &band, const Placement &placement, double bottom);
    static void AddBandItems(ReportPage &page, const ReportBand &band, double top);
    static void MoveBandItems(ReportPage &page, ReportBand &band, double top, double bottom);

    ReportBand header_;
    FooterFunction footer_;
    QList<ReportBand> bands_;
    int madeCount_ = 0;
    BandHeight madeHeight_;
    BandMaker make_;
};

} // namespace vmk
