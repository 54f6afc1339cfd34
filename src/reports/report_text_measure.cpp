#include "reports/report_text_measure.h"

#include "reports/report_painter.h"

#include <QTextBoundaryFinder>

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

// The blanks before each word and the word, in order.
QList<std::pair<QString, QString>> SpacedWords(const QString &paragraph)
{
    QList<std::pair<QString, QString>> words;
    qsizetype i = 0;
    while (i < paragraph.size()) {
        const qsizetype spaceStart = i;
        while (i < paragraph.size() && paragraph.at(i).isSpace())
            ++i;
        const qsizetype wordStart = i;
        while (i < paragraph.size() && !paragraph.at(i).isSpace())
            ++i;
        if (i > wordStart)
            words.append({paragraph.mid(spaceStart, wordStart - spaceStart), paragraph.mid(wordStart, i - wordStart)});
    }
    return words;
}

} // namespace

ReportTextMeasure::ReportTextMeasure() = default;
ReportTextMeasure::~ReportTextMeasure() = default;

const QFontMetricsF &ReportTextMeasure::Metrics(const ReportFont &font)
{
    std::unique_ptr<QFontMetricsF> &metrics = metrics_[{font.pointSize, font.bold}];
    if (!metrics)
        metrics = std::make_unique<QFontMetricsF>(ReportQFont(font));
    return *metrics;
}

qsizetype ReportTextMeasure::FittingPrefix(const QFontMetricsF &metrics, const QString &word, double width) const
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype fitting = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        if (fitting > 0 && metrics.horizontalAdvance(word.left(end)) > width)
            break;
        fitting = end;
    }
    return fitting;
}

QStringList ReportTextMeasure::WrapLines(const QString &text, const ReportFont &font, double widthMm)
{
    const QFontMetricsF &metrics = Metrics(font);
    const double width = widthMm * kUnitsPerMm;
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (auto [spaces, word] : SpacedWords(paragraph)) {
            const QString joined = line + spaces + word;
            if (metrics.horizontalAdvance(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines.append(RightTrimmed(line));
            while (metrics.horizontalAdvance(word) > width) {
                const qsizetype cut = FittingPrefix(metrics, word, width);
                lines.append(word.left(cut));
                word = word.mid(cut);
            }
            line = word;
        }
        lines.append(RightTrimmed(line));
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
    const QString key = text + QChar(0x1f) + QString::number(widthMm) + QChar(0x1f) + QString::number(font.pointSize) +
                        (font.bold ? QLatin1Char('b') : QLatin1Char('n'));
    const auto cached = heights_.constFind(key);
    if (cached != heights_.constEnd())
        return *cached;
    const QRectF bounds(0, 0, widthMm * kUnitsPerMm, 1e7);
    const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
    const double height = Metrics(font).boundingRect(bounds, Qt::TextWordWrap, shown).height() / kUnitsPerMm;
    heights_.insert(key, height);
    return height;
}

} // namespace vmk
