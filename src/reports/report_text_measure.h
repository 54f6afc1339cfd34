#pragma once

// Measures the texts of one report while it is laid out. A report of many thousand rows asks
// for the same few fonts and short texts again and again: the font metrics are made once per
// font, and the height of a short text once per text and width. A text is broken into lines a
// few hundred characters at a time, so that the time grows with its length alone, also for a
// word of any length; a text longer than any the program writes itself is broken by adding up
// its characters' advances, as laying out millions of characters would hold the window for
// seconds. The last few broken texts are kept, as a row's page asks for them again.

#include "reports/advance_line_breaker.h"
#include "reports/report_document.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vmk {

// A text broken into lines: each line a piece of the text, without the blanks at its end.
class WrappedText {
public:
    int LineCount() const { return int(lines_.size()); }
    // Broken by its characters' advances: its lines are to be painted without kerning.
    bool ByAdvances() const { return byAdvances_; }
    QString Line(int line) const;
    // The lines first to last - 1, joined by line breaks.
    QString Lines(int first, int last) const;

private:
    friend class ReportTextMeasure;
    QString text_;
    TextLines lines_;
    bool byAdvances_ = false;
};

class ReportTextMeasure {
public:
    // Texts longer than this are broken by their characters' advances, shorter ones as the
    // painter lays them out.
    static constexpr qsizetype kLaidOutLength = 2048;

    ReportTextMeasure();
    ~ReportTextMeasure();

    // The text broken into lines no wider than widthMm: at its line breaks, between words (after
    // a blank or a hyphen), and inside a word only where the word alone is wider than the column.
    // The lines of a text longer than kLaidOutLength are filled to a little less than widthMm,
    // and fit it when painted without kerning.
    std::shared_ptr<const WrappedText> Wrap(const QString &text, const ReportFont &font, double widthMm);
    // Height of lines painted one under the other as a text item with line breaks paints them.
    double LinesHeightMm(int lines, const ReportFont &font);
    // The distance from the top of one of those lines to the top of the next.
    double LinePitchMm(const ReportFont &font);
    // Height of the text broken at blanks into lines no wider than widthMm, as a word-wrapped
    // text item paints it; kept per text, so that a column of a few distinct texts is measured
    // a few times only.
    double WordWrapHeightMm(const QString &text, const ReportFont &font, double widthMm);

private:
    struct Measures {
        QFont font;
        QFontMetricsF metrics;
        std::unique_ptr<AdvanceLineBreaker> breaker; // made for the first long text
    };
    Measures &Measured(const ReportFont &font);
    const QFontMetricsF &Metrics(const ReportFont &font);

    // One font and one font-metrics object for each report font (size, bold).
    std::map<std::pair<double, bool>, std::unique_ptr<Measures>> measures_;
    // Heights by text, for each font (size, bold) and width; the text asked for last first, as
    // neighbouring rows often hold the same text.
    struct Heights {
        QString lastText;
        double lastHeight = -1;
        QHash<QString, double> byText;
        // Texts of up to seven Latin-1 characters (times, values) by their characters packed in
        // a number, which is hashed and compared in a step.
        std::unordered_map<quint64, double> byShortText;
    };
    std::map<std::tuple<double, bool, double>, Heights> heights_;
    // The texts broken last, the newest at the back; the long ones apart, so that the short
    // comments of a page's other rows never push out the one whose breaking costs the most.
    struct Wrapped {
        std::tuple<double, bool, double> key;
        std::shared_ptr<const WrappedText> lines;
    };
    std::deque<Wrapped> wrapped_;
    std::deque<Wrapped> wrappedLong_;
    static std::shared_ptr<const WrappedText> Known(const std::deque<Wrapped> &kept,
                                                    const std::tuple<double, bool, double> &key, const QString &text);
};

} // namespace vmk
