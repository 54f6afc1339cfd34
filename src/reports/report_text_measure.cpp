#include "reports/report_text_measure.h"

#include "reports/report_painter.h"

#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <optional>

namespace vmk {

namespace {

constexpr double kUnitsPerMm = 100.0; // the unit of the report fonts' pixel sizes

QString RightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// A text of up to seven Latin-1 characters as one number: its length in the top byte, then its
// characters; none for a longer or other text.
std::optional<quint64> ShortTextKey(const QString &text)
{
    if (text.size() > 7)
        return std::nullopt;
    quint64 key = quint64(text.size()) << 56;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit > 0xff)
            return std::nullopt;
        key |= quint64(unit) << (8 * i);
    }
    return key;
}

} // namespace

ReportTextMeasure::ReportTextMeasure() = default;
ReportTextMeasure::~ReportTextMeasure() = default;

const QFont &ReportTextMeasure::Font(const ReportFont &font)
{
    Measures &measures = Measured(font);
    return measures.font;
}

const QFontMetricsF &ReportTextMeasure::Metrics(const ReportFont &font)
{
    return Measured(font).metrics;
}

ReportTextMeasure::Measures &ReportTextMeasure::Measured(const ReportFont &font)
{
    std::unique_ptr<Measures> &measures = measures_[{font.pointSize, font.bold}];
    if (!measures) {
        const QFont qfont = ReportQFont(font);
        measures = std::make_unique<Measures>(Measures{qfont, QFontMetricsF(qfont)});
    }
    return *measures;
}

QStringList ReportTextMeasure::WrapLines(const QString &text, const ReportFont &font, double widthMm)
{
    const double width = widthMm * kUnitsPerMm;
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.append(paragraph);
            continue;
        }
        // The text is shaped once; the layout breaks it at blanks, and inside a word where the
        // word alone is wider than the column.
        QTextLayout layout(paragraph, Font(font));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(RightTrimmed(paragraph.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return lines;
}

double ReportTextMeasure::LinesHeightMm(int lines, const ReportFont &font)
{
    // A text item puts each line on whole units below the leading of the line before.
    const QFontMetricsF &metrics = Metrics(font);
    double height = -metrics.leading();
    for (int i = 0; i < std::max(lines, 1); ++i)
        height = std::ceil(height + metrics.leading()) + metrics.height();
    return height / kUnitsPerMm;
}

double ReportTextMeasure::WordWrapHeightMm(const QString &text, const ReportFont &font, double widthMm)
{
    Heights &heights = heights_[{font.pointSize, font.bold, widthMm}];
    if (heights.lastHeight >= 0 && heights.lastText == text)
        return heights.lastHeight;
    const auto measure = [&] {
        const QRectF bounds(0, 0, widthMm * kUnitsPerMm, 1e7);
        const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
        return Metrics(font).boundingRect(bounds, Qt::TextWordWrap, shown).height() / kUnitsPerMm;
    };
    double height = 0;
    if (const std::optional<quint64> key = ShortTextKey(text)) {
        auto [it, added] = heights.byShortText.try_emplace(*key, 0.0);
        if (added)
            it->second = measure();
        height = it->second;
    } else {
        auto cached = heights.byText.constFind(text);
        if (cached == heights.byText.constEnd())
            cached = heights.byText.insert(text, measure());
        height = *cached;
    }
    heights.lastText = text;
    heights.lastHeight = height;
    return height;
}

} // namespace vmk
