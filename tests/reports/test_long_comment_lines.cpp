// The lines of a printed data-list comment as its row's band hands them to the painter. A comment
// of the length the program writes breaks where its next word no longer fits, measured kerned as
// the painter paints it; one longer than any the program writes (another tool may store millions
// of characters) is broken by adding up its characters' advances, and each of its lines must
// still fit its column when painted, while the lines together hold the whole text in order.

#include "data/schema.h"
#include "reports/report_bands.h"
#include "reports/report_painter.h"
#include "reports/report_text_measure.h"

#include <QFontMetricsF>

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

// prefix, then one word of m's and i's, as wide as a line can hold, less than the width of an i
// short of it: a line breaker that keeps any room free breaks it elsewhere, and no further word
// fits beside it.
QString FilledLine(const QFontMetricsF &metrics, double width, const QString &prefix = QString())
{
    const QString start = prefix.isEmpty() ? prefix : prefix + QLatin1Char(' ');
    QString best;
    double bestWidth = 0;
    for (int ms = 0; metrics.horizontalAdvance(start + QString(ms, QLatin1Char('m'))) <= width; ++ms) {
        QString line = start + QString(ms, QLatin1Char('m'));
        while (metrics.horizontalAdvance(line + QLatin1Char('i')) <= width)
            line += QLatin1Char('i');
        if (const double lineWidth = metrics.horizontalAdvance(line); lineWidth > bestWidth) {
            best = line;
            bestWidth = lineWidth;
        }
    }
    return best;
}

// Pairs that the font sets closer together when kerned, as many as fit a line only that way.
QString KernedLine(const QFontMetricsF &metrics, double width)
{
    QString line;
    while (metrics.horizontalAdvance(line + QStringLiteral("AV")) <= width)
        line += QStringLiteral("AV");
    return line;
}

double SummedAdvances(const QFontMetricsF &metrics, const QString &text)
{
    double sum = 0;
    for (const QChar c : text)
        sum += metrics.horizontalAdvance(c);
    return sum;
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

TEST(ShortCommentLines, BreakWhereTheirWordsNoLongerFitAndArePaintedKerned)
{
    const ReportItem probe = CommentItem(QStringLiteral("x"));
    const QFontMetricsF metrics(ReportQFont(probe.font));
    const double width = probe.rect.width() * kUnitsPerMm;
    const QString full = FilledLine(metrics, width);
    ASSERT_GT(metrics.horizontalAdvance(full), 0.995 * width) << "no line fills its width";
    // Words that leave room for the start of the next one, not for all of it.
    const QString roomy =
        FilledLine(metrics, width - metrics.horizontalAdvance(QStringLiteral(" iii")), QStringLiteral("felt dizzy"));
    const QString kerned = KernedLine(metrics, width);
    ASSERT_GT(SummedAdvances(metrics, kerned), width) << "the font does not kern the pairs";
    // A comment as long as the program lets one be typed, its first line filled.
    const QString longestFirst = FilledLine(metrics, width, QStringLiteral("after a long walk"));
    const QString longestSecond =
        Repeated(QStringLiteral("dizzy,ate,"), kCommentLength).left(kCommentLength - longestFirst.size() - 1);
    const QString longest = longestFirst + QLatin1Char(' ') + longestSecond;
    ASSERT_EQ(longest.size(), kCommentLength);
    ASSERT_LE(metrics.horizontalAdvance(longestSecond), width);
    // Lines filled each to the width by words of their own, just as long as a text laid out may
    // be: each word that follows no longer fits the line before it.
    QStringList filled;
    qsizetype length = -1;
    while (length < ReportTextMeasure::kLaidOutLength) {
        filled << FilledLine(metrics, width, QStringLiteral("felt dizzy after the walk"));
        length += filled.back().size() + 1;
    }
    filled.back().chop(length - ReportTextMeasure::kLaidOutLength);
    const QString filledText = filled.join(QLatin1Char(' '));
    while (filled.back().endsWith(QLatin1Char(' ')))
        filled.back().chop(1);

    const struct {
        const char *name;
        QString comment;
        QStringList lines; // the lines it must give
    } cases[] = {
        {"a word that fills its line", full + QStringLiteral("iiii"), {full, QStringLiteral("iiii")}},
        {"a word that would start in the room left",
         roomy + QStringLiteral(" iiiimmmm"),
         {roomy, QStringLiteral("iiiimmmm")}},
        {"words that fill their line",
         full + QStringLiteral(" and then some words"),
         {full, QStringLiteral("and then some words")}},
        {"pairs that fit only kerned", kerned + QStringLiteral(" AVAV"), {kerned, QStringLiteral("AVAV")}},
        {"the longest the program writes", longest, {longestFirst, longestSecond}},
        {"line breaks",
         QStringLiteral("first line\n\nthird line after an empty one"),
         {QStringLiteral("first line"), QString(), QStringLiteral("third line after an empty one")}},
        {"as long as a text laid out may be", filledText, filled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportItem item = CommentItem(c.comment);
        EXPECT_TRUE(item.font.kerned);
        EXPECT_EQ(item.text.toStdString(), c.lines.join(QLatin1Char('\n')).toStdString());
    }
    EXPECT_EQ(filledText.size(), ReportTextMeasure::kLaidOutLength);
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
