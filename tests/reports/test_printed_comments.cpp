// Comments on the printed data list: every comment is printed whole inside its column, broken
// between words, and inside a word only where one word is wider than the column; its row is as
// tall as its lines, and a row taller than a page continues on the next pages, never over the
// footer. The page of each case is left in build/reports for review.

#include "report_fixture.h"

#include "reports/frm_report.h"
#include "reports/report_header.h"
#include "reports/report_painter.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

using namespace vmk;
using namespace vmk::test;

namespace {

constexpr double kUnitsPerMm = 100.0; // report fonts are sized in hundredths of a millimetre
constexpr double kPixelsPerMm = 12.0;

struct CommentCase {
    const char *file;
    QString comment;
    bool wordsWhole; // every word fits the column, so none may be cut
    int minLines;
};

void PrintTo(const CommentCase &c, std::ostream *os)
{
    *os << c.file;
}

QString Repeated(const char *piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += QLatin1String(piece);
    return text;
}

const CommentCase kCases[] = {
    {"data-list-comment-no-blanks", Repeated("GlucoseAfterRun", 4), false, 2},
    {"data-list-comment-long-word",
     QStringLiteral("felt dizzy ") + Repeated("Hypoglycaemia", 8) + QStringLiteral(" then fine"), false, 3},
    {"data-list-comment-words",
     QStringLiteral("after a long walk in the park with the dog, felt dizzy and had to sit down"), true, 2},
    {"data-list-comment-line-break", QStringLiteral("first line\nsecond line"), true, 2},
};

QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

bool Inked(QRgb p)
{
    return qRed(p) < 160 && qGreen(p) < 160 && qBlue(p) < 160;
}

int InkIn(const QImage &image, const QRectF &mm)
{
    const QRect box = QRectF(mm.topLeft() * kPixelsPerMm, mm.size() * kPixelsPerMm).toAlignedRect() & image.rect();
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            inked += Inked(image.pixel(x, y)) ? 1 : 0;
    return inked;
}

} // namespace

class PrintedComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(PrintedComments, ArePrintedWholeInsideTheirColumnInARowAsTallAsTheirLines)
{
    const CommentCase &c = GetParam();
    ReportInput input = SampleInput(3, 0);
    input.dataList[0].comment = c.comment;
    const ReportDocument doc = TFrmReport().BuildReport(QStringLiteral("Data List"), ReportKind::DataList, input);
    const ReportItem *comment = doc.Find(0, QStringLiteral("qlf_comments1"));
    ASSERT_NE(comment, nullptr);
    const QStringList lines = comment->text.split(QLatin1Char('\n'));
    EXPECT_GE(lines.size(), c.minLines) << comment->text.toStdString();

    // Nothing lost, nothing wider than the column, no word cut that fits a line of its own.
    EXPECT_EQ(WithoutBlanks(lines.join(QString())), WithoutBlanks(c.comment));
    const QFontMetricsF metrics(ReportQFont(comment->font));
    const QStringList words = c.comment.split(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line) / kUnitsPerMm, comment->rect.width() + 0.01) << line.toStdString();
        if (c.wordsWhole) {
            for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_TRUE(words.contains(word)) << word.toStdString();
        }
    }
    EXPECT_LE(comment->rect.right(), kPageWidthMm - kPageMarginMm + 0.01);

    // The painted lines fit the item, and the next reading starts below them.
    const QRectF painted =
        metrics.boundingRect(QRectF(0, 0, comment->rect.width() * kUnitsPerMm, 1e7), comment->flags, comment->text);
    EXPECT_LE(painted.height() / kUnitsPerMm, comment->rect.height() + 0.01);
    const QList<ReportItem> &items = doc.pages[0].items;
    const auto next = std::find_if(items.begin(), items.end(), [&](const ReportItem &item) {
        return item.name == QLatin1String("qlf_date1") && item.rect.top() > comment->rect.top();
    });
    ASSERT_NE(next, items.end());
    EXPECT_GE(next->rect.top(), comment->rect.bottom());

    // On the page: the comment's last character is printed, and nothing reaches past the right
    // margin.
    const QImage page = RenderPageImage(doc.pages[0], kPixelsPerMm);
    const QString saved = BuildFolder("reports") + QLatin1Char('/') + QLatin1String(c.file);
    EXPECT_TRUE(page.save(saved + QStringLiteral(".png")));
    EXPECT_TRUE(WriteReportPdf(doc, saved + QStringLiteral(".pdf")));
    const QString last = lines.last();
    const double lineHeight = comment->rect.height() / double(lines.size());
    const double end = comment->rect.left() + metrics.horizontalAdvance(last) / kUnitsPerMm;
    const double lastWidth = metrics.horizontalAdvance(last.right(1)) / kUnitsPerMm;
    EXPECT_GT(InkIn(page, QRectF(end - lastWidth, comment->rect.bottom() - lineHeight, lastWidth, lineHeight)), 3);
    const double margin = kPageWidthMm - kPageMarginMm + 0.2;
    EXPECT_EQ(InkIn(page, QRectF(margin, comment->rect.top(), kPageWidthMm - margin, comment->rect.height())), 0);
}

INSTANTIATE_TEST_SUITE_P(Comments, PrintedComments, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name = info.param.file;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(PrintedDataList, AShortColumnWhoseTextWrapsMakesItsRowTaller)
{
    // A slot name (say, a translation) too wide for its column wraps there, as the same name in
    // the wider comment column does not: each column is measured at its own width.
    ReportInput input = SampleInput(3, 0);
    const QString longSlot = QStringLiteral("Before a very late breakfast");
    input.dataList[0].slot = longSlot;
    input.dataList[0].comment = longSlot;
    input.dataList[1].comment = longSlot;
    const ReportDocument doc = TFrmReport().BuildReport(QStringLiteral("Data List"), ReportKind::DataList, input);
    QList<const ReportItem *> slotItems, commentItems;
    for (const ReportItem &item : doc.pages[0].items) {
        if (item.name == QLatin1String("qlf_slot1"))
            slotItems << &item;
        if (item.name == QLatin1String("qlf_comments1"))
            commentItems << &item;
    }
    ASSERT_GE(slotItems.size(), 3);
    EXPECT_GT(slotItems[0]->rect.height(), 1.5 * slotItems[1]->rect.height());
    ASSERT_GE(commentItems.size(), 2);
    EXPECT_FALSE(commentItems[0]->text.contains(QLatin1Char('\n')));
    // The row below starts under the wrapped slot name; the second row is one line high.
    EXPECT_GE(slotItems[1]->rect.top(), slotItems[0]->rect.bottom());
    EXPECT_LT(slotItems[2]->rect.top() - slotItems[1]->rect.top(), slotItems[1]->rect.top() - slotItems[0]->rect.top());
}

namespace {

struct LongCommentCase {
    const char *file;
    QString comment;
};

void PrintTo(const LongCommentCase &c, std::ostream *os)
{
    *os << c.file;
}

// About 10,000 characters between two marks, of words or of one word.
const LongCommentCase kLongCases[] = {
    {"data-list-long-comment-words",
     QStringLiteral("BEGIN ") + Repeated("felt dizzy after the walk ", 385) + QStringLiteral(" END")},
    {"data-list-long-comment-one-word",
     QStringLiteral("BEGIN") + Repeated("Hypoglycaemia", 770) + QStringLiteral("END")},
};

// Every comment of the document in print order, lines joined without their breaks.
QString CommentsInPrint(const ReportDocument &doc)
{
    QString text;
    for (int p = 0; p < doc.PageCount(); ++p)
        text += doc.Texts(p, QStringLiteral("qlf_comments1")).join(QString());
    return text;
}

int PageOf(const ReportDocument &doc, const QString &mark)
{
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const QString &text : doc.Texts(p, QStringLiteral("qlf_comments1")))
            if (text.contains(mark))
                return p;
    return -1;
}

} // namespace

class LongPrintedComments : public ::testing::TestWithParam<LongCommentCase> {};

TEST_P(LongPrintedComments, ContinueOnTheNextPagesAndNeverReachTheFooter)
{
    const LongCommentCase &c = GetParam();
    ReportInput input = SampleInput(40, 0);
    input.dataList[20].comment = c.comment;
    const ReportDocument doc = TFrmReport().BuildReport(QStringLiteral("Data List"), ReportKind::DataList, input);
    const double footerTop =
        kPageHeightMm - kPageMarginMm - BuildPageFooter(ReportKind::DataList, QImage(), 1, 1).height;

    // Printed whole and in order, over several pages; the row starts in the room its page has
    // left, after the rows before it.
    QString expected;
    for (const DataListRow &row : input.dataList)
        expected += row.comment;
    EXPECT_EQ(WithoutBlanks(CommentsInPrint(doc)), WithoutBlanks(expected));
    const int first = PageOf(doc, QStringLiteral("BEGIN"));
    const int last = PageOf(doc, QStringLiteral("END"));
    ASSERT_GE(first, 0);
    EXPECT_GE(last, first + 2);
    EXPECT_GT(doc.Texts(first, QStringLiteral("qlf_date1")).size(), 1) << "no rows before it on its page";
    EXPECT_TRUE(doc.Texts(first, QStringLiteral("qlf_comments1")).last().startsWith(QLatin1String("BEGIN")));
    EXPECT_EQ(doc.Text(last, QStringLiteral("QL_PageNum1")),
              QStringLiteral("Page %1/%2").arg(last + 1).arg(doc.PageCount()));

    const QString saved = BuildFolder("reports") + QLatin1Char('/') + QLatin1String(c.file);
    EXPECT_TRUE(WriteReportPdf(doc, saved + QStringLiteral(".pdf")));
    constexpr double kPixels = 4.0;
    for (int p = 0; p < doc.PageCount(); ++p) {
        // No item of a row reaches into the footer...
        ReportPage footer;
        for (const ReportItem &item : doc.pages[p].items) {
            if (item.name.startsWith(QLatin1String("qlf_"))) {
                EXPECT_LE(item.rect.bottom(), footerTop + 0.01) << item.name.toStdString() << " on page " << p + 1;
            }
            if (item.rect.top() >= footerTop)
                footer.items.append(item);
        }
        // ...and nothing but the footer is painted there.
        const QImage page = RenderPageImage(doc.pages[p], kPixels);
        const QImage alone = RenderPageImage(footer, kPixels);
        const int top = int(std::ceil(footerTop * kPixels));
        EXPECT_TRUE(page.copy(0, top, page.width(), page.height() - top) ==
                    alone.copy(0, top, alone.width(), alone.height() - top))
            << "something drawn over the footer of page " << p + 1;
        if (p == first || p == first + 1) {
            EXPECT_TRUE(page.save(saved + QStringLiteral("-page%1.png").arg(p + 1)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Comments, LongPrintedComments, ::testing::ValuesIn(kLongCases), [](const auto &info) {
    std::string name = info.param.file;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});
