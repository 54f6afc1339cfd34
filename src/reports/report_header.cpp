/*
 * Builds the page header and footer bands of the four reports, in millimetres within the 190 mm
 * body. The header holds a centred title, the patient and provider block of captions and values,
 * and either the targets and column headings of the data list and log book or the second title of
 * the charts. Captions are sized to their translated text; ArrangeHeader then moves each value
 * beside its caption and widens the patient and provider values. Item names carry the report
 * number, and ArrangeHeader finds items by those names ignoring case, so the names used when
 * building and when arranging must match.
 */
#include "reports/report_header.h"

#include "core/translation.h"
#include "reports/report_painter.h"

#include <algorithm>

namespace vmk {

namespace {

// One pixel at 96 dpi, about 0.2646 mm, so the 10-pixel gap of ArrangeHeader is about 2.65 mm.
constexpr double kPixelMm = 25.4 / 96.0; // the unit of the header arrangement's constants
constexpr double kLineMm = 4.5;
constexpr double kRightColumnMm = 100.0;
constexpr ReportFont kTitleFont{16, true};
constexpr ReportFont kSecondTitleFont{12, true};
constexpr ReportFont kCaptionFont{9, true};
constexpr ReportFont kValueFont{9, false};
constexpr ReportFont kColumnFont{8, true};

ReportItem Text(const QString &name, const QString &text, const QRectF &rect, ReportFont font,
                int flags = Qt::AlignLeft | Qt::AlignTop)
{
    return TextItem(name, text, rect, font, flags);
}

// A caption label sized to its text, as an auto-sized label is.
ReportItem Caption(const QString &name, const char *text, double x, double y)
{
    // The width is the translated text's measured width plus 0.5 mm, and ArrangeHeader later reads
    // it as the caption's extent.
    const QString shown = GetLangStr(text);
    return Text(name, shown, QRectF(x, y, TextWidthMm(shown, kCaptionFont) + 0.5, kLineMm), kCaptionFont);
}

QString Numbered(const char *name, int number)
{
    return QLatin1String(name) + QString::number(number);
}

// Captions sit at x 0 or kRightColumnMm, at y 11, 20, 25 on the left and 11, 16, 21 on the right.
// Values share their caption's y but start at x 0, and patient and provider start with width 0.
// ArrangeHeader must run afterwards to place them and give those two a width.
void AddHeaderBlock(QList<ReportItem> &items, int n, const ReportHeader &h)
{
    items << Caption(Numbered("qlbl_patient", n), "Patient:", 0, 11)
          << Caption(Numbered("qlbl_Gender", n), "Gender:", 0, 20)
          << Caption(Numbered("qlbl_DateRange", n), "Date Range:", 0, 25)
          << Caption(Numbered("qlbl_ReportDate", n), "Report Date:", kRightColumnMm, 11)
          << Caption(Numbered("qlbl_Unit", n), "Unit:", kRightColumnMm, 16)
          << Caption(Numbered("qlbl_Provider", n), "Provider:", kRightColumnMm, 21);
    const int wrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    items << Text(Numbered("ql_patient", n), h.patient, QRectF(0, 11, 0, 2 * kLineMm), kValueFont, wrap)
          << Text(Numbered("ql_gender", n), h.gender, QRectF(0, 20, 60, kLineMm), kValueFont)
          << Text(Numbered("ql_daterange", n), h.dateRange, QRectF(0, 25, 70, kLineMm), kValueFont)
          << Text(Numbered("ql_reportdate", n), h.reportDate, QRectF(0, 11, 50, kLineMm), kValueFont)
          << Text(Numbered("ql_unit", n), h.unit, QRectF(0, 16, 50, kLineMm), kValueFont)
          << Text(Numbered("ql_provider", n), h.provider, QRectF(0, 21, 0, 2 * kLineMm), kValueFont, wrap);
}

// The three targets share y 31, with captions at 0, 45 and 90 mm. Each value starts 2 mm past its
// caption's measured right edge. The hypo value's name is passed in because its spelling differs
// between reports, and each caption is named after its value plus "_caption".
void AddTargetLine(QList<ReportItem> &items, int n, const ReportHeader &h, const QString &hypoName)
{
    const double y = 31;
    const struct {
        const char *caption;
        QString name;
        QString value;
        double x;
    } targets[] = {{"High:", Numbered("QL_High", n), h.high, 0},
                   {"Low:", Numbered("QL_Low", n), h.low, 45},
                   {"Hypo:", hypoName, h.hypo, 90}};
    for (const auto &t : targets) {
        ReportItem caption = Caption(t.name + QStringLiteral("_caption"), t.caption, t.x, y);
        const double valueLeft = caption.rect.right() + 2;
        items << caption << Text(t.name, t.value, QRectF(valueLeft, y, 30, kLineMm), kValueFont);
    }
}

// spans must hold at least as many entries as titles. A rule runs 1 mm above the titles at y 38
// and another 0.5 mm below their height; each title is translated, centred in its column and
// wrapped.
void AddColumnTitles(QList<ReportItem> &items, int n, const QStringList &titles, const ColumnSpan *spans, double height)
{
    const double y = 38;
    items << RuleItem(y - 1, kBodyWidthMm);
    for (int i = 0; i < titles.size(); ++i)
        items << Text(QStringLiteral("qlbl_column%1_%2").arg(n).arg(i), GetLangStr(titles[i]),
                      QRectF(spans[i].left, y, spans[i].width, height), kColumnFont,
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    items << RuleItem(y + height + 0.5, kBodyWidthMm);
}

} // namespace

// PieChart, and any value outside the four, gives 4.
int ReportNumber(ReportKind kind)
{
    switch (kind) {
    case ReportKind::DataList:
        return 1;
    case ReportKind::LogBook:
        return 2;
    case ReportKind::Charts:
        return 3;
    case ReportKind::PieChart:
        break;
    }
    return 4;
}

ReportItem *FindItem(QList<ReportItem> &items, const QString &name)
{
    for (ReportItem &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

// One missing name makes the whole result 0, even when the others were found.
double MaxLabelWidth(QList<ReportItem> &items, const QStringList &names)
{
    double widest = 0;
    for (const QString &name : names) {
        const ReportItem *item = FindItem(items, name);
        if (!item)
            return 0;
        widest = std::max(widest, item->rect.width());
    }
    return widest;
}

// Example with the data list's extra of 40 px (10.58 mm): a widest left caption of 20 mm at x 0
// puts the left values at 22.65 mm. A right caption at 100 mm that is 16.5 mm wide puts its value
// at 119.15 mm.
void ArrangeHeader(QList<ReportItem> &items, int n, double extra)
{
    const double gap = 10 * kPixelMm;
    const double w =
        MaxLabelWidth(items, {Numbered("qlbl_patient", n), Numbered("qlbl_Gender", n), Numbered("qlbl_DateRange", n)});
    const ReportItem *patientCaption = FindItem(items, Numbered("qlbl_patient", n));
    const double x = w + (patientCaption ? patientCaption->rect.left() : 0);
    for (const char *name : {"ql_patient", "ql_gender", "ql_daterange"})
        if (ReportItem *value = FindItem(items, Numbered(name, n)))
            value->rect.moveLeft(x + gap);
    const char *rightPairs[][2] = {
        {"qlbl_ReportDate", "ql_reportdate"}, {"qlbl_Unit", "ql_unit"}, {"qlbl_Provider", "ql_provider"}};
    for (const auto &pair : rightPairs) {
        const ReportItem *caption = FindItem(items, Numbered(pair[0], n));
        ReportItem *value = FindItem(items, Numbered(pair[1], n));
        if (caption && value)
            value->rect.moveLeft(caption->rect.right() + gap);
    }
    // The value columns stop at the right column and at the right margin.
    const struct {
        const char *caption;
        const char *value;
        double limit;
    } wide[] = {{"qlbl_Provider", "ql_provider", kBodyWidthMm}, {"qlbl_patient", "ql_patient", kRightColumnMm - 2}};
    for (const auto &entry : wide) {
        const ReportItem *caption = FindItem(items, Numbered(entry.caption, n));
        ReportItem *value = FindItem(items, Numbered(entry.value, n));
        if (!caption || !value)
            continue;
        // The width is the larger of a third of the caption's measured text and 200 px (52.92 mm),
        // plus extra. It is then cut so the value ends at its limit. For the patient value at
        // 22.65 mm: 52.92 + 10.58 = 63.5, under the 75.35 mm left before 98 mm, so 63.5 stays.
        const double width = std::max(TextWidthMm(caption->text, caption->font) / 3, 200 * kPixelMm) + extra;
        value->rect.setWidth(std::min(width, entry.limit - value->rect.left()));
    }
}

// Heights: data list 38 + 4.5 + 2 = 44.5 mm, 1.5 mm below its lower rule at 43. Log book 38 + 9 +
// 1.5 = 48.5, 1.5 mm below its lower rule at 47. Charts 41, below the second title at y 32.
// ArrangeHeader runs last, once every item exists.
ReportBand BuildPageHeader(ReportKind kind, const QString &reportName, const ReportHeader &header)
{
    const int n = ReportNumber(kind);
    ReportBand band;
    band.name = QStringLiteral("PageHeader%1").arg(n);
    QList<ReportItem> &items = band.items;
    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    switch (kind) {
    case ReportKind::DataList:
        items << Text(QStringLiteral("qlbl_title1"), GetLangStr("Data List"), QRectF(0, 0, kBodyWidthMm, 9), kTitleFont,
                      centred);
        break;
    case ReportKind::LogBook:
        items << Text(QStringLiteral("qlbl_title2"), GetLangStr("Log Book"), QRectF(0, 0, kBodyWidthMm, 9), kTitleFont,
                      centred);
        break;
    case ReportKind::Charts:
    case ReportKind::PieChart:
        items << Text(Numbered("Qlbl_Title", n), GetLangStr("Vorlen DMS Charts"), QRectF(0, 0, kBodyWidthMm, 9),
                      kTitleFont, centred);
        break;
    }
    AddHeaderBlock(items, n, header);
    switch (kind) {
    case ReportKind::DataList:
        AddTargetLine(items, n, header, QStringLiteral("QL_Hypo1"));
        AddColumnTitles(items, n, {"Date", "Time", "Slot", "Value", "Type", "Status", "Comments"}, kDataListColumns,
                        kLineMm);
        band.height = 38 + kLineMm + 2;
        break;
    case ReportKind::LogBook: {
        QStringList titles{QStringLiteral("Date")};
        // The log book's headings are "Date" and the slot names, translated in AddColumnTitles,
        // and get two lines of height.
        for (const char *slot : kSlotNames)
            titles << QLatin1String(slot);
        AddTargetLine(items, n, header, QStringLiteral("ql_Hypo2"));
        AddColumnTitles(items, n, titles, kLogBookColumns, 2 * kLineMm - 0.5);
        band.height = 38 + 2 * kLineMm + 1.5;
        break;
    }
    case ReportKind::Charts:
    case ReportKind::PieChart:
        items << Text(Numbered("ql_title", n), GetLangStr(reportName), QRectF(0, 32, kBodyWidthMm, 7), kSecondTitleFont,
                      centred);
        band.height = 41;
        break;
    }
    ArrangeHeader(items, n, kind == ReportKind::DataList ? 40 * kPixelMm : 50 * kPixelMm);
    return band;
}

// A 12 mm band: a rule at its top, the logo in a 40 × 10 mm box that the painter scales it into
// keeping its shape, and right-aligned text such as "Page 3/12" in the box from 100 to 190 mm.
ReportBand BuildPageFooter(ReportKind kind, const QImage &logo, int page, int count)
{
    const int n = ReportNumber(kind);
    ReportBand band;
    band.name = QStringLiteral("PageFooter%1").arg(n);
    band.height = 12;
    band.items << RuleItem(0, kBodyWidthMm);
    ReportItem picture;
    picture.kind = ReportItem::Kind::Image;
    picture.name = QStringLiteral("QRImageLogo%1").arg(n);
    picture.rect = QRectF(0, 1.5, 40, 10);
    picture.image = logo;
    band.items << picture;
    const QString text =
        GetLangStr("Page") + QLatin1Char(' ') + QString::number(page) + QLatin1Char('/') + QString::number(count);
    band.items << Text(Numbered("QL_PageNum", n), text, QRectF(100, 4, 90, kLineMm), kValueFont,
                       Qt::AlignRight | Qt::AlignTop);
    return band;
}

} // namespace vmk
