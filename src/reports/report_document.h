#pragma once

// The laid-out report: pages of items (texts, rules, frames, images) with their places in
// millimetres on an A4 portrait page. Painting reads it, and so can a test, instead of the
// printed file.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

namespace vmk {

inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;
inline constexpr double kPageMarginMm = 10.0;

struct ReportFont {
    double pointSize = 9.0;
    bool bold = false;
    // Off for a text whose lines were measured character by character: each character then
    // stands at its own advance, and a line is as wide as its measure.
    bool kerned = true;
};

struct ReportItem {
    enum class Kind { Text, Line, Frame, Image };
    Kind kind = Kind::Text;
    QString name;
    QString text;
    QRectF rect; // millimetres; a line runs from the top left to the bottom right corner
    ReportFont font;
    int flags = 0; // Qt alignment and Qt::TextWordWrap
    double penWidth = 0.2;
    QImage image; // Image: drawn scaled into rect, keeping its shape
};

// A text item; flags are Qt alignment and Qt::TextWordWrap.
ReportItem TextItem(const QString &name, const QString &text, const QRectF &rect, ReportFont font, int flags);
// A horizontal rule from the left edge at height y.
ReportItem RuleItem(double y, double width, double penWidth = 0.2);

// A band that may continue on the next page says where it may be cut: the cut farthest down that
// is not below limit (millimetres from its top), or 0 where there is none.
using BandCut = std::function<double(double limit)>;
// The items of the band between two of its cuts (from its top, and its height for the end),
// placed from the top of that part.
using BandPart = std::function<QList<ReportItem>(double from, double to)>;

struct ReportBand {
    QString name;
    double height = 0;       // millimetres
    QList<ReportItem> items; // places relative to the band's top left corner
    // Set for a band made in parts, which then has no items of its own; a band without them is
    // printed whole.
    BandCut cut;
    BandPart part;
};

struct ReportPage {
    QList<ReportItem> items; // places on the page
};

// The pages of a report: held, or made when one is asked for. A list of many thousand rows makes
// each page as it is painted or read, as holding every item of its thousands of pages would cost
// many times what the list itself holds.
class ReportPages {
public:
    using Maker = std::function<ReportPage(int index)>;

    qsizetype size() const { return make_ ? qsizetype(count_) : pages_.size(); }
    bool isEmpty() const { return size() == 0; }
    // The page (0-based); an empty page out of range. A page made on demand stays while the
    // next few pages are asked for, so a reference to it lasts through the work on one page.
    const ReportPage &operator[](qsizetype index) const;
    void append(ReportPage page);
    // From now on there are count pages, each made by make when asked for.
    void MakeOnDemand(int count, Maker make);

private:
    QList<ReportPage> pages_;
    int count_ = 0;
    Maker make_;
    // The pages made last, the newest at the back.
    mutable std::deque<std::pair<int, ReportPage>> made_;
};

struct ReportDocument {
    QString title;
    ReportPages pages;
    QStringList errors;

    int PageCount() const { return int(pages.size()); }
    // The first item of that name on the page (0-based), or nullptr; it stays valid as long as
    // the document.
    const ReportItem *Find(int page, const QString &name) const;
    // Text of the first item of that name on the page, empty when there is none.
    QString Text(int page, const QString &name) const;
    // Texts of every item of that name on the page, from the top.
    QStringList Texts(int page, const QString &name) const;

private:
    // The pages Find has read, kept for the items it points to.
    mutable std::map<int, ReportPage> found_;
};

} // namespace vmk
