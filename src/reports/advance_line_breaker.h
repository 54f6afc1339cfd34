#pragma once

// Breaks a long text into lines by adding up the advances of its characters, each character
// measured once with the report font. Laying a text out with its shaping costs about a tenth of
// a microsecond a character, so a comment of many millions of characters would hold the window
// for seconds; adding up cached advances costs a few nanoseconds a character. Such lines are
// painted without kerning, which would widen some pairs of letters; a line is still filled to a
// little less than its width, and a letter of a script that joins or reorders its letters
// counts at least a full em, as their shaping may make them wider than their own advances.

#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vmk {

// Lines of a text: the start and length of each, without the blanks at its end.
using TextLines = std::vector<std::pair<qsizetype, qsizetype>>;

// The most characters a printed line holds: only characters of no width make a line longer, and
// it is cut there.
inline constexpr qsizetype kLongestLine = 65536;

class AdvanceLineBreaker {
public:
    // The share of a line's width left free for what shaping changes beyond the advances.
    static constexpr double kSpareShare = 0.01;

    explicit AdvanceLineBreaker(const QFontMetricsF &metrics);
    ~AdvanceLineBreaker();

    // The lines of the paragraph text[begin, end), which holds no '\n', no wider than width (in
    // the font's units): broken after a blank or a hyphen where the line allows, inside a word
    // otherwise, never inside a character or before a mark that joins the letter before it.
    void BreakParagraph(const QString &text, qsizetype begin, qsizetype end, double width, TextLines &lines);

private:
    enum class Kind : quint8 { Unknown, Letter, Blank, BreakAfter, LineEnd, Joining, Surrogate };
    struct Measured {
        float advance = 0;
        Kind kind = Kind::Unknown;
    };
    // The character at units[i], measured when first met, and its size in code units (2 for a
    // surrogate pair); the common case inline, as it is asked for every character of a text of
    // millions.
    const Measured &At(const char16_t *units, qsizetype i, qsizetype end, int &size)
    {
        const char16_t unit = units[i];
        if (const std::array<Measured, 256> *block = basic_[unit >> 8].get()) {
            const Measured &measured = (*block)[unit & 0xff];
            if (measured.kind != Kind::Unknown && measured.kind != Kind::Surrogate)
                return measured;
        }
        return MeasuredAt(units, i, end, size);
    }
    const Measured &MeasuredAt(const char16_t *units, qsizetype i, qsizetype end, int &size);
    // Where the line that starts at start ends: its text stops at stop, the next line starts at
    // next; ended when a line separator ends it.
    struct LineBreak {
        qsizetype stop;
        qsizetype next;
        bool ended;
    };
    LineBreak NextBreak(const char16_t *units, qsizetype start, qsizetype end, float room);
    Measured Measure(char32_t code) const;

    QFontMetricsF metrics_;
    double em_;
    // The characters of the basic plane in blocks of 256, made when one of the block is met.
    std::array<std::unique_ptr<std::array<Measured, 256>>, 256> basic_;
    QHash<char32_t, Measured> supplementary_;
};

} // namespace vmk
