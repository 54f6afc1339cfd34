// The pie chart's percentages in the main window at 800 x 600 and at full HD: marks in the small
// font of the pie's size, every non-zero slice marked, no two marks over each other or over a pie
// title, every mark whole within the chart. The pictures are left in build/screenshots.

#include "report_views_fixture.h"

#include "support/xvfb_display.h"
#include "widgets/chart_builder.h"

#include <QChart>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>

namespace vmk {
namespace {

using test::ReportViewsTest;

struct Mark {
    QString text;
    QRectF scene;
    QColor colour;
    qreal pointSize;
};

// Per slot: readings above, below, within the targets and at or below hypo. Narrow slices of one
// reading beside wide ones, in every pie.
constexpr int kSlotCounts[7][4] = {{1, 1, 30, 1}, {2, 1, 20, 0}, {10, 10, 10, 10}, {1, 0, 1, 1},
                                   {0, 3, 40, 2}, {5, 1, 1, 1},  {1, 1, 1, 25}};
constexpr int kValues[4] = {200, 100, 120, 60};

class PieMarksTest : public ReportViewsTest {
protected:
    void AddNarrowSlices()
    {
        int minute = 0;
        for (int slot = 1; slot <= 7; ++slot)
            for (int type = 0; type < 4; ++type)
                for (int n = 0; n < kSlotCounts[slot - 1][type]; ++n, ++minute)
                    AddSlotReading(QDateTime(QDate(2012, 6, 1 + minute % 12), QTime(slot * 3, minute % 60)),
                                   kValues[type], slot);
    }

    std::vector<Mark> Marks()
    {
        std::vector<Mark> marks;
        const QGraphicsItem *chart = w().MCPieChart->chart();
        for (QGraphicsItem *item : chart->childItems()) {
            auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
            if (text && text->isVisible() && text->data(0).toString() == QLatin1String(kPieMarkTag))
                marks.push_back(
                    {text->text(), text->sceneBoundingRect(), text->brush().color(), text->font().pointSizeF()});
        }
        return marks;
    }

    std::vector<QRectF> Titles()
    {
        std::vector<QRectF> titles;
        for (QGraphicsItem *item : w().MCPieChart->chart()->childItems())
            if (auto *title = dynamic_cast<QGraphicsTextItem *>(item);
                title && title->isVisible() && title->toPlainText().contains(QLatin1Char('(')))
                titles.push_back(title->sceneBoundingRect());
        return titles;
    }
};

int NonZeroSlices()
{
    int slices = 0;
    for (int type = 0; type < 4; ++type) {
        int total = 0;
        for (const auto &slot : kSlotCounts) {
            slices += slot[type] > 0 ? 1 : 0;
            total += slot[type];
        }
        slices += total > 0 ? 1 : 0; // the overall pie
    }
    return slices;
}

// Pixels of the mark's colour inside its box on the picture.
int PixelsOfColour(const QImage &image, const QRect &box, const QColor &colour)
{
    int count = 0;
    for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), image.height() - 1); ++y)
        for (int x = std::max(box.left(), 0); x <= std::min(box.right(), image.width() - 1); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) <
                120)
                ++count;
        }
    return count;
}

TEST_F(PieMarksTest, NoTwoMarksOverlapAtEitherWindowSize)
{
    AddNarrowSlices();
    const struct {
        QSize window;
        qreal pointSize; // 5 for a pie radius up to 50 pixels, else 6
    } cases[] = {{QSize(800, 600), 5}, {QSize(1920, 1080), 6}};
    w().MainPage->setCurrentIndex(kReportPage);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        w().resize(c.window);
        QCoreApplication::processEvents();
        w().RefreshReports();
        ShowTab(4);
        QCoreApplication::processEvents();
        EXPECT_EQ(w().MCPieChart->Description().markFontSize, c.pointSize);

        const std::vector<Mark> marks = Marks();
        ASSERT_EQ(int(marks.size()), NonZeroSlices());
        const std::vector<QRectF> titles = Titles();
        ASSERT_EQ(titles.size(), 8u);
        const QRectF chartArea = w().MCPieChart->chart()->plotArea();
        for (size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE(marks[i].text.toStdString());
            EXPECT_EQ(marks[i].pointSize, c.pointSize);
            EXPECT_TRUE(chartArea.contains(marks[i].scene));
            for (size_t j = i + 1; j < marks.size(); ++j)
                EXPECT_FALSE(marks[i].scene.intersects(marks[j].scene)) << marks[j].text.toStdString();
            for (const QRectF &title : titles)
                EXPECT_FALSE(marks[i].scene.intersects(title));
        }

        // The picture shows each mark's text in its own box.
        const QImage shot = w().grab().toImage();
        const QPoint chartCorner = w().MCPieChart->mapTo(&w(), QPoint(0, 0));
        EXPECT_TRUE(shot.save(
            test::ScreenshotPath(QStringLiteral("pie-%1x%2.png").arg(c.window.width()).arg(c.window.height()))));
        for (const Mark &mark : marks) {
            const QRect box = w().MCPieChart->mapFromScene(mark.scene).boundingRect().translated(chartCorner);
            EXPECT_GT(PixelsOfColour(shot, box, mark.colour), 5) << mark.text.toStdString();
        }
    }
}

} // namespace
} // namespace vmk
