// A comment of a million characters, as another tool may have stored it, in the data list: the
// grid hands the style only the beginning of it that a cell could show, when it paints the cell
// and when it is asked for the cell's size.

#include "report_page_fixture.h"

#include <QAbstractItemDelegate>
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

} // namespace
} // namespace vmk
