#include "reports/report_text_measure.h"

#include "reports/report_painter.h"

#include <QTextLayout>
#include <QTextOption>

#include <cmath>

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
    auto cached = heights.byText.constFind(text);
    if (cached == heights.byText.constEnd()) {
        const QRectF bounds(0, 0, widthMm * kUnitsPerMm, 1e7);
        const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
        cached = heights.byText.insert(text, Metrics(font).boundingRect(bounds, Qt::TextWordWrap, shown).height() /
                                                 kUnitsPerMm);
    }
    heights.lastText = text;
    heights.lastHeight = *cached;
    return heights.lastHeight;
}

} // namespace vmk
