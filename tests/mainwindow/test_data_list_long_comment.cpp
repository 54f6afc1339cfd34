// A comment of a million characters, as another tool may have stored it, in the data list: the
// grid hands the style only the beginning of it that a cell could show, when it paints the cell,
// when it is asked for the cell's size and when a screen reader asks for the cell's name; the
// cell shows one line of it, cut with an ellipsis.

#include "report_page_fixture.h"

#include "support/xvfb_display.h"

#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QImage>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace vmk {
namespace {

using test::ReportPageTest;

// Keeps the text of every item the grid paints or measures through it.
class ItemTexts : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            item && element == CE_ItemViewItem)
            painted.append(item->text);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option); item && type == CT_ItemViewItem)
            measured.append(item->text);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    mutable QStringList painted;
    mutable QStringList measured;
};

QString LongComment()
{
    QString text = QStringLiteral("BEGIN ");
    while (text.size() < 1000000)
        text += QStringLiteral("felt dizzy after the walk, sat down ");
    return text;
}

// The texts of list that start as the comment does; each must be a beginning of it.
QStringList CommentTexts(const QStringList &list, const QString &comment)
{
    QStringList texts;
    for (const QString &text : list) {
        if (!text.startsWith(QLatin1String("BEGIN")))
            continue;
        EXPECT_TRUE(comment.startsWith(text));
        texts.append(text);
    }
    return texts;
}

class DataListLongComment : public ReportPageTest {
protected:
    ~DataListLongComment() override
    {
        if (window)
            w().GridDataList->setStyle(nullptr);
    }
    ItemTexts style;
};

TEST_F(DataListLongComment, ACellIsHandedOnlyWhatItCanShow)
{
    const QString comment = LongComment();
    AddReading(QDateTime(QDate(2012, 6, 10), QTime(8, 0)), 120, 1, comment);
    AddReading(QDateTime(QDate(2012, 6, 11), QTime(8, 0)), 130, 1, QStringLiteral("pizza"));
    w().RefreshReports();
    ASSERT_EQ(Readings().RecordCount(), 2);
    QTableView &grid = *w().GridDataList;
    grid.setStyle(&style);
    const QModelIndex cell = grid.model()->index(0, 6);
    ASSERT_EQ(cell.data().toString().size(), comment.size());

    // Painted: no more characters than the cell has pixels, from the comment's beginning; a
    // short comment whole.
    grid.grab();
    const QSize area = grid.visualRect(cell).size();
    ASSERT_GT(area.width() * area.height(), 0);
    const QStringList painted = CommentTexts(style.painted, comment);
    ASSERT_FALSE(painted.isEmpty());
    for (const QString &text : painted)
        EXPECT_LE(text.size(), area.width() * area.height());
    EXPECT_TRUE(style.painted.contains(QStringLiteral("pizza")));

    // Its size asked for: no more than the grid's viewport could show.
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = QRect();
    option.widget = &grid;
    grid.itemDelegate()->sizeHint(option, cell);
    const QStringList measured = CommentTexts(style.measured, comment);
    ASSERT_FALSE(measured.isEmpty());
    const QSize viewport = grid.viewport()->size();
    for (const QString &text : measured)
        EXPECT_LE(text.size(), viewport.width() * viewport.height());
}

// The name a screen reader is given for a cell of the grid.
QString CellName(QTableView &grid, int row, int column)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

// The rows of the picture within rect that hold a pixel as dark as text.
QList<int> InkedRows(const QImage &picture, const QRect &rect)
{
    QList<int> rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 96) {
                rows << y;
                break;
            }
    return rows;
}

TEST_F(DataListLongComment, AScreenReaderIsGivenTheCommentAsTheCellShowsIt)
{
    const QString comment = LongComment();
    AddReading(QDateTime(QDate(2012, 6, 10), QTime(8, 0)), 120, 1, comment);
    AddReading(QDateTime(QDate(2012, 6, 11), QTime(8, 0)), 130, 1, QStringLiteral("pizza\nand a walk"));
    AddReading(QDateTime(QDate(2012, 6, 12), QTime(8, 0)), 140, 1, QStringLiteral("pizza"));
    w().RefreshReports();
    ASSERT_EQ(Readings().RecordCount(), 3);
    QTableView &grid = *w().GridDataList;
    const QString name = CellName(grid, 0, 6);
    const int width = grid.visualRect(grid.model()->index(0, 6)).width();
    ASSERT_GT(width, 0);
    EXPECT_LE(name.size(), width + 2);
    ASSERT_TRUE(name.endsWith(QChar(0x2026))) << name.toStdString();
    EXPECT_TRUE(comment.startsWith(name.chopped(1))) << name.toStdString();
    EXPECT_LE(grid.fontMetrics().horizontalAdvance(name), width);
    EXPECT_EQ(CellName(grid, 1, 6), QStringLiteral("pizza") + QChar(0x2026));
    EXPECT_EQ(CellName(grid, 2, 6), QStringLiteral("pizza"));
}

TEST_F(DataListLongComment, ACommentTooLongForItsCellShowsOneLine)
{
    AddReading(QDateTime(QDate(2012, 6, 10), QTime(8, 0)), 120, 1, LongComment());
    AddReading(QDateTime(QDate(2012, 6, 11), QTime(8, 0)), 130, 1, QStringLiteral("BEGIN pizza\nand a walk"));
    AddReading(QDateTime(QDate(2012, 6, 12), QTime(8, 0)), 140, 1, QStringLiteral("a short one"));
    w().RefreshReports();
    ASSERT_EQ(Readings().RecordCount(), 3);
    QTableView &grid = *w().GridDataList;
    grid.setStyle(&style);
    // Not the current row, whose tint is no matter here.
    Readings().SetRecNo(3);
    const QImage picture = grid.viewport()->grab().toImage();
    EXPECT_TRUE(grid.grab().save(test::ScreenshotPath(QStringLiteral("data-list-long-comments.png"))));
    const int line = grid.fontMetrics().height();
    for (int row : {0, 1, 2}) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 6));
        const QList<int> rows = InkedRows(picture, cell.adjusted(1, 1, -1, -1));
        ASSERT_FALSE(rows.isEmpty()) << row;
        EXPECT_LE(rows.last() - rows.first() + 1, line) << "row " << row << ": more than one line of text";
    }
    ASSERT_FALSE(style.painted.isEmpty());
    for (const QString &text : style.painted)
        EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << text.left(40).toStdString();
}

} // namespace
} // namespace vmk
