/*
 * Builds the report's bands, each a name and a height with either fixed items or cut and part
 * callbacks that the layout calls later. Data-list rows are measured with ReportTextMeasure and
 * their comment is wrapped, so a row can be split across pages only above a comment line that
 * starts below all other columns. Log-book rows and the summary table use fixed column grids. The
 * chart band paints the chart into an oversampled image, and the statistics band shows totals and
 * targets inside a frame.
 */
#include "reports/report_bands.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "data/reading_date_time_text.h"
#include "reports/report_header.h"
#include "reports/report_painter.h"
#include "reports/report_text_measure.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace vmk {

namespace {

constexpr double kLineMm = 4.5;
constexpr double kPicturePixelsPerMm = 4.0;  // the chart is drawn as on a screen of about 100 dpi
constexpr double kPictureOversampling = 3.0; // and kept at about 300 dpi for the paper
constexpr ReportFont kBandFont{8.5, false};
constexpr ReportFont kHeadingFont{8, true};
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignTop;

ReportItem Text(const QString &name, const QString &text, const QRectF &rect, ReportFont font = kBandFont,
                int flags = kCentred)
{
    return TextItem(name, text, rect, font, flags);
}

QString DateText(const QDate &date)
{
    return ReadingDateTimeText().Date(date);
}

QString Numbered(const char *name, int number)
{
    return QLatin1String(name) + QString::number(number);
}

// Summary columns: the row headings, then the seven slots and the total.
constexpr double kSummaryHeadingMm = 22.0;
// The eight summary columns share equally the body width left after the 22 mm heading column.
constexpr double kSummaryColumnMm = (kBodyWidthMm - kSummaryHeadingMm) / 8;

// Columns 1 to 8 read stats indices 0 to 7. Row 1 is the count from stats[0], row 2 the average
// from stats[1], and any other row the in-target percentage from stats[3]; the average and the
// percentage show "- -" unless they are above zero.
QString SummaryText(const LogBookStatsTable &stats, int row, int column, bool wholeNumbers)
{
    const int k = column - 1;
    switch (row) {
    case 1:
        return ReportNumberText("%.0f", stats[0][k]);
    case 2:
        return stats[1][k] > 0 ? ReportNumberText(wholeNumbers ? "%.0f" : "%.1f", stats[1][k]) : QStringLiteral("- -");
    default:
        return stats[3][k] > 0 ? ReportNumberText("%.1f", stats[3][k]) + QLatin1Char('%') : QStringLiteral("- -");
    }
}

// Keeps the source's aspect ratio at the given height, rounded to whole millimetres, and fits to
// the body width if wider. A 400 by 300 source at 110 mm gives 147 by 110; an empty source gives a
// square.
QSizeF PieSize(const QSizeF &source, double imageHeight)
{
    if (source.isEmpty())
        return QSizeF(imageHeight, imageHeight);
    QSizeF size(std::round(source.width() / source.height() * imageHeight), imageHeight);
    if (size.width() > kBodyWidthMm)
        size = QSizeF(kBodyWidthMm, std::round(source.height() / source.width() * kBodyWidthMm));
    return size;
}

} // namespace

QString ReportNumberText(const char *format, double value)
{
    // printf-style formatting, then every '.' becomes the locale's separator: "%.1f" of 6.4 gives
    // "6,4" where the separator is a comma.
    QString text = QString::asprintf(format, value);
    if (FormatSettings.DecimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return text;
}

namespace {

// A data-list row as printed: the texts of its columns, their heights and the comment's lines.
struct DataListCells {
    QString texts[6];
    double heights[6] = {};
    std::shared_ptr<const WrappedText> comment;
    double commentHeight = 0;
    double lineHeight = 0;    // of one comment line
    double linePitch = 0;     // from one comment line's top to the next
    double columnsHeight = 0; // of the tallest column but the comment
    double height = 0;        // of the band
};

DataListCells MeasureDataListRow(const DataListRow &row, ReportTextMeasure &measure)
{
    DataListCells cells;
    const QString texts[6] = {DateText(row.date),    row.time, GetLangStr(row.slot), row.value, GetLangStr(row.type),
                              GetLangStr(row.status)};
    std::copy(std::begin(texts), std::end(texts), std::begin(cells.texts));
    // A row is at least one 4.5 mm line tall; each column wraps to its width less 1 mm.
    double height = kLineMm;
    for (int i = 0; i < 6; ++i) {
        cells.heights[i] = measure.WordWrapHeightMm(cells.texts[i], kBandFont, kDataListColumns[i].width - 1);
        height = std::max(height, cells.heights[i]);
    }
    cells.columnsHeight = height;
    // The comment is printed whole: its lines are broken here, inside a word too where one word is
    // wider than the column, and the row grows to hold them.
    if (!row.comment.isEmpty())
        cells.comment = measure.Wrap(row.comment, kBandFont, kDataListColumns[6].width - 1);
    const int lines = cells.comment ? cells.comment->LineCount() : 0;
    // An empty comment still reserves one line's height.
    cells.commentHeight = measure.LinesHeightMm(std::max(lines, 1), kBandFont);
    cells.lineHeight = measure.LinesHeightMm(1, kBandFont);
    cells.linePitch = measure.LinePitchMm(kBandFont);
    // The extra 1 mm gives the 0.5 mm margin above and below that the items are placed with.
    cells.height = std::max(height, cells.commentHeight) + 1;
    return cells;
}

int CommentLines(const DataListCells &cells)
{
    return cells.comment ? cells.comment->LineCount() : 0;
}

// The place where comment line `line` starts, from the row's top.
double CommentLineTop(const DataListCells &cells, int line)
{
    return 0.5 + line * cells.linePitch;
}

// A row may be cut above a comment line that starts below every other column.
double DataListCut(const DataListCells &cells, double limit)
{
    const int lines = CommentLines(cells);
    const int first = std::max(1, int(std::ceil(cells.columnsHeight / cells.linePitch - 1e-9)));
    const int line = std::min(lines - 1, int(std::floor((limit - 0.5) / cells.linePitch + 1e-9)));
    // 0 means the row has no allowed cut above limit.
    return line >= first ? CommentLineTop(cells, line) : 0.0;
}

// The items of the row between two of its cuts: the columns in the first part, and the comment
// lines that start in the part.
QList<ReportItem> DataListItems(const DataListCells &cells, double from, double to)
{
    static const QString names[7] = {QStringLiteral("qlf_date1"),    QStringLiteral("qlf_time1"),
                                     QStringLiteral("qlf_slot1"),    QStringLiteral("qlf_value1"),
                                     QStringLiteral("qlf_type1"),    QStringLiteral("qlf_status1"),
                                     QStringLiteral("qlf_comments1")};
    // Inverts CommentLineTop, rounding to the nearest line, so a cut at a line's top maps back to
    // that line.
    const auto lineAt = [&](double y) { return int(std::lround((y - 0.5) / cells.linePitch)); };
    const int lines = CommentLines(cells);
    const int first = from > 0 ? lineAt(from) : 0;
    // The last part, reaching the band's bottom, takes every remaining line.
    const int last = to < cells.height ? std::min(lines, lineAt(to)) : lines;
    QList<ReportItem> items;
    items.reserve(7);
    if (first == 0) {
        for (int i = 0; i < 6; ++i) {
            const ColumnSpan &span = kDataListColumns[i];
            items << Text(names[i], cells.texts[i], QRectF(span.left + 0.5, 0.5, span.width - 1, cells.heights[i]));
        }
    }
    const ColumnSpan &comments = kDataListColumns[6];
    const QString text = cells.comment ? cells.comment->Lines(first, std::max(first, last)) : QString();
    const double top = CommentLineTop(cells, first) - from;
    // The whole comment uses its measured height; a piece uses one line's height plus one pitch
    // for each further line.
    const double height = first == 0 && last == lines
                              ? cells.commentHeight
                              : cells.lineHeight + std::max(last - first - 1, 0) * cells.linePitch;
    ReportFont font = kBandFont;
    font.kerned = !(cells.comment && cells.comment->ByAdvances());
    items << Text(names[6], text, QRectF(comments.left + 0.5, top, comments.width - 1, height), font,
                  Qt::AlignLeft | Qt::AlignTop);
    return items;
}

} // namespace

ReportBand DataListBand(const DataListRow &row, ReportTextMeasure &measure)
{
    // The row is measured once here and shared by both callbacks.
    auto cells = std::make_shared<const DataListCells>(MeasureDataListRow(row, measure));
    ReportBand band;
    band.name = QStringLiteral("QR_Detail_DataList");
    band.height = cells->height;
    band.cut = [cells](double limit) { return DataListCut(*cells, limit); };
    band.part = [cells](double from, double to) { return DataListItems(*cells, from, to); };
    return band;
}

double DataListBandHeight(const DataListRow &row, ReportTextMeasure &measure)
{
    // Measures fully but keeps only the height.
    return MeasureDataListRow(row, measure).height;
}

ReportBand LogBookBand(const LogBookRow &row)
{
    static const char *names[8] = {"qlf_date2", "QLf_BFB2", "QLf_AFB2", "QLf_BfL2",
                                   "QLf_AFL2",  "QLf_BFD2", "QLf_AfD2", "QLf_Night2"};
    ReportBand band;
    band.name = QStringLiteral("QR_Detail_LogBook");
    // Text sits 0.7 mm down, and the thin rule 0.2 mm above the band's bottom.
    band.height = kLineMm + 1.5;
    for (int i = 0; i < 8; ++i) {
        // Column 0 is the date; columns 1 to 7 show values 0 to 6.
        const QString text = i == 0 ? DateText(row.date) : ReportNumberStr(row.values[size_t(i - 1)]);
        const ColumnSpan &span = kLogBookColumns[i];
        band.items << Text(QLatin1String(names[i]), text, QRectF(span.left, 0.7, span.width, kLineMm));
    }
    band.items << RuleItem(band.height - 0.2, kBodyWidthMm, 0.05);
    return band;
}

ReportBand LogBookSummaryBand(const LogBookStatsTable &stats, bool wholeNumbers)
{
    ReportBand band;
    band.name = QStringLiteral("QRBand5");
    // The heading gets two lines, so a long slot name wraps. Worked through: headings from 2 to
    // 11, rule at 11.5, rows at 12, 17.5 and 23, height 12 + 16.5 + 1 = 29.5, closing rule at 29.
    const double headingHeight = 2 * kLineMm;
    for (int c = 1; c <= 8; ++c) {
        // Column 8 is headed "Total"; columns 1 to 7 take the slot names in order.
        const QString heading = GetLangStr(c == 8 ? "Total" : kSlotNames[c - 1]);
        const double x = kSummaryHeadingMm + (c - 1) * kSummaryColumnMm;
        band.items << Text(QStringLiteral("qlbl_sumhead%1").arg(c), heading,
                           QRectF(x, 2, kSummaryColumnMm, headingHeight), kHeadingFont, kCentred | Qt::TextWordWrap);
    }
    const char *rows[3] = {"#Results:", "Average:", "InTarget:"};
    const double top = 2 + headingHeight + 1;
    band.items << RuleItem(top - 0.5, kBodyWidthMm);
    for (int r = 1; r <= 3; ++r) {
        const double y = top + (r - 1) * (kLineMm + 1);
        band.items << Text(QStringLiteral("qlbl_sumrow%1").arg(r), GetLangStr(rows[r - 1]),
                           QRectF(0, y, kSummaryHeadingMm, kLineMm), kHeadingFont, Qt::AlignLeft | Qt::AlignTop);
        for (int c = 1; c <= 8; ++c)
            band.items << Text(QStringLiteral("qlf_sum%1%2").arg(r).arg(c), SummaryText(stats, r, c, wholeNumbers),
                               QRectF(kSummaryHeadingMm + (c - 1) * kSummaryColumnMm, y, kSummaryColumnMm, kLineMm));
    }
    band.height = top + 3 * (kLineMm + 1) + 1;
    band.items << RuleItem(band.height - 0.5, kBodyWidthMm);
    return band;
}

ReportBand ChartBand(ReportKind kind, const ChartPicture &chart, QStringList &errors)
{
    const bool pie = kind == ReportKind::PieChart;
    ReportBand band;
    band.name = pie ? QStringLiteral("QRBand11") : QStringLiteral("QR_Band_AllPIC");
    const QSizeF size = pie ? PieSize(chart.sourceSize, 110) : QSizeF(kBodyWidthMm, 125);
    // The band is the picture's full height plus 3 mm: 113 for the pie and 128 for the other
    // charts.
    band.height = (pie ? 110 : 125) + 3;
    ReportItem item;
    item.kind = ReportItem::Kind::Image;
    item.name = pie ? QStringLiteral("QRPieImage") : QStringLiteral("QR_Chart3");
    item.rect = QRectF((kBodyWidthMm - size.width()) / 2, 1, size.width(), size.height());
    // The trend and the other line and bar charts are laid out anew for the band. The pie is a
    // picture of the chart as shown: laid out at the size it has on the screen, then scaled as a
    // whole into its place, so that its marks stand as they do on the screen.
    const QSizeF paperPixels = size * kPicturePixelsPerMm * kPictureOversampling;
    // The pie's drawing area is its screen size, so the scale follows from it. A 400-pixel-wide
    // source at 147 mm gives 1764 / 400 = 4.41; the other charts draw on 4 pixels per mm and scale
    // by about 3.
    const QRectF area = pie && !chart.sourceSize.isEmpty()
                            ? QRectF(QPointF(0, 0), chart.sourceSize)
                            : QRectF(0, 0, std::round(size.width() * kPicturePixelsPerMm),
                                     std::round(size.height() * kPicturePixelsPerMm));
    const double scale = paperPixels.width() / area.width();
    item.image = QImage((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    item.image.fill(Qt::white);
    QPainter painter(&item.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    // A failing paint is logged and reported through errors, and the band keeps whatever had been
    // drawn on the white image.
    try {
        if (chart.paint)
            chart.paint(painter, area);
    } catch (const std::exception &error) {
        WriteDebugLog(QStringLiteral("Print Error ") + QString::fromUtf8(error.what()));
        errors << QString::fromUtf8(error.what());
    }
    // The painter is ended before the item is copied into the band, so the image is complete.
    painter.end();
    band.items << item;
    return band;
}

ReportBand ChartStatisticsBand(ReportKind kind, const ReportHeader &header, const LogBookStatsTable &stats,
                               bool wholeNumbers)
{
    // n is 4 for the pie and 3 otherwise, and it picks which band and item names are used.
    const int n = kind == ReportKind::PieChart ? 4 : 3;
    ReportBand band;
    band.name = n == 4 ? QStringLiteral("QRBand12") : QStringLiteral("QRBand9");
    band.items << Text(QStringLiteral("qlbl_statistics%1").arg(n), GetLangStr("Statistics"),
                       QRectF(0, 0, kBodyWidthMm, 6), ReportFont{10, true}, Qt::AlignLeft | Qt::AlignTop);
    ReportItem frame;
    frame.kind = ReportItem::Kind::Frame;
    // 3 × (4.5 + 1.5) + 3 = 21 mm, so the frame runs from 6 to 27 and the band ends at 29.
    frame.rect = QRectF(0, 6, kBodyWidthMm, 3 * (kLineMm + 1.5) + 3);
    band.items << frame;
    // Index 7 is the total column of each stats row.
    const auto total = [&](int row) { return stats[size_t(row)][7]; };
    // Without a patient the captions still print, but every value is empty.
    const bool shown = header.hasPatient;
    const QString left[3][2] = {
        {"#Results:", shown ? ReportNumberText("%.0f", total(0)) : QString()},
        {"Average:", shown ? ReportNumberText(wholeNumbers ? "%.0f" : "%.1f", total(1)) : QString()},
        {"InTarget:", shown ? ReportNumberText("%.1f", total(3)) + QLatin1Char('%') : QString()}};
    const QString right[3][2] = {{"High Target:", shown ? header.high : QString()},
                                 {"Low Target:", shown ? header.low : QString()},
                                 {"Hypo Target:", shown ? header.hypo : QString()}};
    const char *leftNames[3] = {"ql_results", "ql_average", "ql_intarget"};
    const char *rightNames[3] = {"ql_hitarget", "ql_lowtarget", "ql_hypotarget"};
    const int flags = Qt::AlignLeft | Qt::AlignTop;
    for (int r = 0; r < 3; ++r) {
        // The three rows start at 8, 14 and 20 mm, inside the frame.
        const double y = 8 + r * (kLineMm + 1.5);
        band.items << Text(Numbered(leftNames[r], n) + QStringLiteral("_caption"), GetLangStr(left[r][0]),
                           QRectF(5, y, 35, kLineMm), kHeadingFont, flags)
                   << Text(Numbered(leftNames[r], n), left[r][1], QRectF(42, y, 40, kLineMm), kBandFont, flags)
                   << Text(Numbered(rightNames[r], n) + QStringLiteral("_caption"), GetLangStr(right[r][0]),
                           QRectF(100, y, 35, kLineMm), kHeadingFont, flags)
                   << Text(Numbered(rightNames[r], n), right[r][1], QRectF(137, y, 40, kLineMm), kBandFont, flags);
    }
    band.height = frame.rect.bottom() + 2;
    return band;
}

} // namespace vmk
