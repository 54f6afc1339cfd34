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

namespace vmk {

inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;
inline constexpr double kPageMarginMm = 10.0;

struct ReportFont {
    double pointSize = 9.0;
    bool bold = false;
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

struct ReportBand {
    QString name;
    double height = 0;       // millimetres
    QList<ReportItem> items; // places relative to the band's top left corner
};

struct ReportPage {
    QList<ReportItem> items; // places on the page
};

struct ReportDocument {
    QString title;
    QList<ReportPage> pages;
    QStringList errors;

    int PageCount() const { return int(pages.size()); }
    // The first item of that name on the page (0-based), or nullptr.
    const ReportItem *Find(int page, const QString &name) const;
    // Text of the first item of that name on the page, empty when there is none.
    QString Text(int page, const QString &name) const;
    // Texts of every item of that name on the page, from the top.
    QStringList Texts(int page, const QString &name) const;
};

} // namespace vmk
