#include "reports/report_text_measure.h"

#include "reports/report_painter.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vmk {

namespace {

constexpr double kUnitsPerMm = 100.0; // the unit of the report fonts' pixel sizes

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

using Lines = TextLines;

// Characters laid out at a time: a few lines of a column. The layout looks for the end of a
// word before it breaks inside it, so a piece of bounded length keeps a long word's lines
// linear in its length.
constexpr qsizetype kPieceLength = 512;

// The lines of text[begin, end) as the layout breaks them, appended to lines.
void LayOutPiece(const QString &text, qsizetype begin, qsizetype end, const QFont &font, double width, Lines &lines)
{
    QTextLayout layout(text.mid(begin, end - begin), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        qsizetype length = line.textLength();
        while (length > 0 && text.at(begin + line.textStart() + length - 1).isSpace())
            --length;
        lines.emplace_back(begin + line.textStart(), length);
    }
    layout.endLayout();
}

// The lines of the paragraph text[begin, end), laid out a piece at a time: every line of a piece
// but its last is as the whole paragraph would have it, as the layout decides a line by the text
// up to the end of the word after it; the last line starts the next piece.
void WrapParagraph(const QString &text, qsizetype begin, qsizetype end, const QFont &font, double width, Lines &lines)
{
    if (begin == end) {
        lines.emplace_back(begin, 0);
        return;
    }
    qsizetype start = begin;
    qsizetype piece = kPieceLength;
    while (start < end) {
        qsizetype stop = std::min(end, start + piece);
        if (stop < end && stop - start > 1 && text.at(stop - 1).isHighSurrogate())
            --stop;
        const size_t before = lines.size();
        LayOutPiece(text, start, stop, font, width, lines);
        if (stop == end)
            return;
        if (lines.size() - before >= 2) {
            start = lines.back().first;
            lines.pop_back();
            piece = kPieceLength;
        } else if (piece >= kLongestLine) {
            start = stop;
        } else {
            lines.resize(before);
            piece *= 2;
        }
    }
}

// A text item puts each line on whole units below the leading of the line before.
double LinePitch(const QFontMetricsF &metrics)
{
    return std::ceil(metrics.height() + metrics.leading());
}

} // namespace

QString WrappedText::Line(int line) const
{
    const auto &[start, length] = lines_[size_t(line)];
    return text_.mid(start, length);
}

QString WrappedText::Lines(int first, int last) const
{
    QString joined;
    for (int line = first; line < last; ++line) {
        if (line > first)
            joined += QLatin1Char('\n');
        const auto &[start, length] = lines_[size_t(line)];
        joined += QStringView(text_).mid(start, length);
    }
    return joined;
}

ReportTextMeasure::ReportTextMeasure() = default;
ReportTextMeasure::~ReportTextMeasure() = default;

const QFontMetricsF &ReportTextMeasure::Metrics(const ReportFont &font)
{
    return Measured(font).metrics;
}

ReportTextMeasure::Measures &ReportTextMeasure::Measured(const ReportFont &font)
{
    std::unique_ptr<Measures> &measures = measures_[{font.pointSize, font.bold}];
    if (!measures) {
        const QFont qfont = ReportQFont(font);
        measures = std::make_unique<Measures>(Measures{qfont, QFontMetricsF(qfont), nullptr});
    }
    return *measures;
}

std::shared_ptr<const WrappedText> ReportTextMeasure::Known(const std::deque<Wrapped> &kept,
                                                            const std::tuple<double, bool, double> &key,
                                                            const QString &text)
{
    for (const Wrapped &wrapped : kept) {
        const QString &known = wrapped.lines->text_;
        const bool same = known.size() == text.size() && (known.constData() == text.constData() || known == text);
        if (wrapped.key == key && same)
            return wrapped.lines;
    }
    return nullptr;
}

std::shared_ptr<const WrappedText> ReportTextMeasure::Wrap(const QString &text, const ReportFont &font, double widthMm)
{
    const std::tuple<double, bool, double> key{font.pointSize, font.bold, widthMm};
    const bool laidOut = text.size() <= kLaidOutLength;
    std::deque<Wrapped> &kept = laidOut ? wrapped_ : wrappedLong_;
    if (std::shared_ptr<const WrappedText> known = Known(kept, key, text))
        return known;
    auto lines = std::make_shared<WrappedText>();
    lines->text_ = text;
    lines->byAdvances_ = !laidOut;
    Measures &measures = Measured(font);
    if (!laidOut && !measures.breaker)
        measures.breaker = std::make_unique<AdvanceLineBreaker>(measures.metrics);
    const double width = widthMm * kUnitsPerMm;
    for (qsizetype begin = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), begin);
        const qsizetype stop = end < 0 ? text.size() : end;
        if (laidOut)
            WrapParagraph(text, begin, stop, measures.font, width, lines->lines_);
        else
            measures.breaker->BreakParagraph(text, begin, stop, width, lines->lines_);
        if (end < 0)
            break;
        begin = end + 1;
    }
    const size_t keep = laidOut ? 4 : 2;
    if (kept.size() == keep)
        kept.pop_front();
    kept.push_back(Wrapped{key, lines});
    return lines;
}

double ReportTextMeasure::LinesHeightMm(int lines, const ReportFont &font)
{
    const QFontMetricsF &metrics = Metrics(font);
    return (metrics.height() + (std::max(lines, 1) - 1) * LinePitch(metrics)) / kUnitsPerMm;
}

double ReportTextMeasure::LinePitchMm(const ReportFont &font)
{
    return LinePitch(Metrics(font)) / kUnitsPerMm;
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
