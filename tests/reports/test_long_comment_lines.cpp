// The lines of a printed data-list comment as its row's band hands them to the painter. A comment
// of the length the program writes is broken exactly as the painter's own text layout breaks it;
// one longer than any the program writes (another tool may store millions of characters) is
// broken by adding up its characters' advances, and each of its lines must still fit its column
// when painted, while the lines together hold the whole text in order.

#include "reports/report_bands.h"
#include "reports/report_painter.h"
#include "reports/report_text_measure.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <ostream>

#include <gtest/gtest.h>

using namespace vmk;

namespace {

constexpr double kUnitsPerMm = 100.0; // report fonts are sized in hundredths of a millimetre

QString Repeated(const QString &piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text;
}

// The comment item of a row holding the comment, with every line of it.
ReportItem CommentItem(const QString &comment)
{
    DataListRow row;
    row.date = QDate(2024, 5, 1);
    row.time = QStringLiteral("08:15:00");
    row.value = QStringLiteral("120");
    row.comment = comment;
    ReportTextMeasure measure;
    const ReportBand band = DataListBand(row, measure);
    for (const ReportItem &item : band.part(0, band.height))
        if (item.name == QLatin1String("qlf_comments1"))
            return item;
    return ReportItem();
}

// The lines the painter's text layout gives the text at that width, each without its end blanks.
QStringList LaidOutLines(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString shown = paragraph.mid(line.textStart(), line.textLength());
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            lines << shown;
        }
        layout.endLayout();
    }
    return lines;
}

// One word of m's and i's as wide as a line can hold, less than the width of an i short of it:
// a line breaker that keeps any room free breaks it elsewhere.
QString FullLine(const QFontMetricsF &metrics, double width)
{
    QString best;
    double bestWidth = 0;
    for (int ms = 0; ms * metrics.horizontalAdvance(QLatin1Char('m')) <= width; ++ms) {
        QString line(ms, QLatin1Char('m'));
        while (metrics.horizontalAdvance(line + QLatin1Char('i')) <= width)
            line += QLatin1Char('i');
        if (const double lineWidth = metrics.horizontalAdvance(line); lineWidth > bestWidth) {
            best = line;
            bestWidth = lineWidth;
        }
    }
    return best;
}

struct CommentCase {
    const char *name;
    QString comment;
};

void PrintTo(const CommentCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

TEST(ShortCommentLines, AreThePaintersOwnLayoutAndArePaintedKerned)
{
    const ReportItem probe = CommentItem(QStringLiteral("x"));
    const QFont font = ReportQFont(probe.font);
    const double width = probe.rect.width() * kUnitsPerMm;
    const QString full = FullLine(QFontMetricsF(font), width);
    ASSERT_GT(QFontMetricsF(font).horizontalAdvance(full), 0.995 * width) << "no line fills its width";

    const CommentCase cases[] = {
        {"a word that fills its line", full + QStringLiteral("mmmm")},
        {"words that fill their line", full + QStringLiteral(" and then some words")},
        {"kerned pairs", QStringLiteral("AVAVAV To Ty Yo WA LT AAAAAAAA -J-J-J-J-J-J-J-J-J-J-J-J-J-J-J-J-J-J")},
        {"the longest the program writes",
         QStringLiteral("after a long walk in the park with the dog, felt dizzy, ate")},
        {"line breaks", QStringLiteral("first line\n\nthird line after an empty one")},
        {"as long as a text laid out may be",
         Repeated(QStringLiteral("felt dizzy after the walk "), ReportTextMeasure::kLaidOutLength)
             .left(ReportTextMeasure::kLaidOutLength)},
    };
    for (const CommentCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportItem item = CommentItem(c.comment);
        EXPECT_TRUE(item.font.kerned);
        EXPECT_EQ(item.text.toStdString(), LaidOutLines(c.comment, font, width).join(QLatin1Char('\n')).toStdString());
    }
}

class LongCommentLines : public ::testing::TestWithParam<CommentCase> {};

TEST_P(LongCommentLines, EachFitsItsColumnWhenPaintedAndTogetherHoldTheWholeTextInOrder)
{
    const QString &comment = GetParam().comment;
    ASSERT_GT(comment.size(), ReportTextMeasure::kLaidOutLength);
    const ReportItem item = CommentItem(comment);
    ASSERT_FALSE(item.text.isEmpty());
    EXPECT_FALSE(item.font.kerned) << "the lines were measured without kerning";

    // As painted: the item's font, each line on its own.
    const QFontMetricsF metrics(ReportQFont(item.font));
    const QStringList lines = item.text.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 10);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        EXPECT_LE(metrics.horizontalAdvance(line) / kUnitsPerMm, item.rect.width()) << "line " << i;
        ASSERT_FALSE(line.isEmpty()) << "line " << i;
        EXPECT_FALSE(line.front().isLowSurrogate()) << "a character cut in two at line " << i;
        EXPECT_FALSE(line.front().isMark()) << "a mark parted from its letter at line " << i;
    }
    // One word: nothing between the lines but where they part.
    EXPECT_EQ(lines.join(QString()), comment);
}

// Each of these is one word of more characters than a text laid out by the painter may have.
INSTANTIATE_TEST_SUITE_P(
    OneWord, LongCommentLines,
    ::testing::Values(
        CommentCase{"letters", Repeated(QStringLiteral("Hypoglycaemia"), 6000)},
        // Pairs the font sets apart when kerned: summed advances are narrower.
        CommentCase{"kerned_apart", Repeated(QStringLiteral("AAAAAAAAAr\u201dLA"), 6000)},
        CommentCase{"marks_and_pairs", Repeated(QStringLiteral("Cafe\u0301\u00fcber\U0001F600Pi\u0308zza"), 6000)},
        // A script whose letters are shaped into each other, or shown as boxes.
        CommentCase{"shaped_script", Repeated(QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947"), 6000)}),
    [](const auto &info) { return std::string(info.param.name); });
