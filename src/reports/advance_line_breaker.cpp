/*
 * Breaks a paragraph into lines by walking its UTF-16 units, adding up each character's cached
 * advance and noting the last place a line may end between words. BreakParagraph calls NextBreak
 * once per line. NextBreak asks At for each character; At falls back to MeasuredAt, which measures
 * a character through Measure on first sight and caches it. Basic-plane characters go into blocks
 * of 256 entries and surrogate pairs into a hash. The caches live as long as the breaker, so one
 * font's measurements serve every paragraph broken with it.
 */
#include "reports/advance_line_breaker.h"

#include <algorithm>

namespace vmk {

namespace {

// Scripts whose letters stand side by side as they are, apart from kerning.
bool SideBySide(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Hebrew:
    case QChar::Script_Georgian:
    case QChar::Script_Hangul:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Han:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

bool IsBlank(char16_t unit)
{
    return QChar(unit).isSpace();
}

} // namespace

// em_ is the font's line height, used as the least width of a letter whose script is not listed in
// SideBySide.
AdvanceLineBreaker::AdvanceLineBreaker(const QFontMetricsF &metrics) : metrics_(metrics), em_(metrics.height()) {}

AdvanceLineBreaker::~AdvanceLineBreaker() = default;

AdvanceLineBreaker::Measured AdvanceLineBreaker::Measure(char32_t code) const
{
    Measured measured;
    const char32_t codes[1] = {code};
    const QString character = QString::fromUcs4(codes, 1);
    measured.advance = float(metrics_.horizontalAdvance(character));
    const QChar::Category category = QChar::category(code);
    // These separators are tested before the blanks, since QChar::isSpace is also true for them.
    if (code == 0x2028 || code == 0x2029 || code == 0x85)
        measured.kind = Kind::LineEnd;
    else if (QChar::isSpace(code))
        measured.kind = Kind::Blank;
    else if (code == u'-' || code == 0x2010 || code == 0x200b)
        measured.kind = Kind::BreakAfter;
    else if (category == QChar::Other_Surrogate)
        measured.kind = Kind::Surrogate; // half of a character, or a broken one: never a line's start
    else if (QChar::isMark(code) || code == 0x200d)
        measured.kind = Kind::Joining;
    else
        measured.kind = Kind::Letter;
    // For example, with em_ at 14, an advance of 6 from such a script counts as 14.
    if (!SideBySide(QChar::script(code)))
        measured.advance = float(std::max(double(measured.advance), em_));
    return measured;
}

const AdvanceLineBreaker::Measured &AdvanceLineBreaker::MeasuredAt(const char16_t *units, qsizetype i, qsizetype end,
                                                                   int &size)
{
    const char16_t unit = units[i];
    // At sends every Surrogate entry here, so a high surrogate is checked for its low half each
    // time. A proper pair is cached in the hash; a lone half falls through and is cached as a
    // Surrogate.
    if (QChar::isHighSurrogate(unit) && i + 1 < end && QChar::isLowSurrogate(units[i + 1])) {
        const char32_t code = QChar::surrogateToUcs4(unit, units[i + 1]);
        auto found = supplementary_.constFind(code);
        if (found == supplementary_.constEnd())
            found = supplementary_.insert(code, Measure(code));
        size = 2;
        return *found;
    }
    // For example, unit 0x0416 goes to block 0x04, entry 0x16.
    std::unique_ptr<std::array<Measured, 256>> &block = basic_[unit >> 8];
    if (!block)
        block = std::make_unique<std::array<Measured, 256>>();
    Measured &measured = (*block)[unit & 0xff];
    // Unknown marks an entry not yet measured, since Measure always sets some other kind.
    if (measured.kind == Kind::Unknown)
        measured = Measure(unit);
    size = 1;
    return measured;
}

AdvanceLineBreaker::LineBreak AdvanceLineBreaker::NextBreak(const char16_t *units, qsizetype start, qsizetype end,
                                                            float room)
{
    float filled = 0;         // from the line's start, with the blanks that hang past its end
    qsizetype between = -1;   // where the line may end between words
    qsizetype letter = start; // where the last letter with its marks starts
    // A line takes at most kLongestLine units, so a run of zero-width characters still ends.
    const qsizetype last = std::min(end, start + kLongestLine);
    qsizetype i = start;
    while (i < last) {
        int size = 1;
        const Measured &measured = At(units, i, end, size);
        switch (measured.kind) {
        case Kind::LineEnd:
            // ended tells BreakParagraph to add an empty line when the separator was the
            // paragraph's last unit.
            return LineBreak{i, i + 1, true};
        case Kind::Blank:
            // Blanks never overflow a line: they hang past its end and BreakParagraph trims them
            // off.
            filled += measured.advance;
            between = ++i;
            continue;
        case Kind::Joining:
        case Kind::Surrogate:
            // A mark goes with its letter: onto the next line, unless the letter starts this one.
            if (filled + measured.advance > room && letter > start) {
                // A blank lying after the letter would part the mark from it, so in that case the
                // break goes before the letter.
                const qsizetype at = between > start && between <= letter ? between : letter;
                return LineBreak{at, at, false};
            }
            break;
        default:
            // Only a character after the line's first may move on, so each line keeps at least one
            // character and the loop always advances. For example, with room 100, filled 96 and an
            // advance of 8, the line ends at the last blank if any, else just before this
            // character.
            if (filled + measured.advance > room && i > start)
                return between > start ? LineBreak{between, between, false} : LineBreak{i, i, false};
            letter = i;
            break;
        }
        filled += measured.advance;
        i += size;
        // The break after a hyphen or zero-width space lies past the character itself, so between
        // is set only after it is counted.
        if (measured.kind == Kind::BreakAfter)
            between = i;
    }
    // The text, or kLongestLine units, ran out without a break.
    return LineBreak{i, i, false};
}

void AdvanceLineBreaker::BreakParagraph(const QString &text, qsizetype begin, qsizetype end, double width,
                                        TextLines &lines)
{
    // An empty paragraph still gets one empty line.
    if (begin == end) {
        lines.emplace_back(begin, 0);
        return;
    }
    // With kSpareShare at 0.01, a width of 500 leaves a room of 495.
    const float room = float(width * (1 - kSpareShare));
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype start = begin; start < end;) {
        const LineBreak line = NextBreak(units, start, end, room);
        qsizetype length = line.stop - start;
        // Trailing blanks are cut from the length but not skipped over: the next line starts at
        // line.next, after them.
        while (length > 0 && IsBlank(units[start + length - 1]))
            --length;
        lines.emplace_back(start, length);
        start = line.next;
        if (line.ended && start == end)
            lines.emplace_back(end, 0);
    }
}

} // namespace vmk
