// The log book grid over the chart fixture: cell texts and colours at each target in both units,
// the statistics footer, and a picture in build/screenshots for review.

#include "data/test_chart_fixture.h"

#include "support/picture_checks.h"
#include "support/xvfb_display.h"
#include "widgets/dataset_model.h"
#include "widgets/log_book_grid.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableView>

namespace vmk::test {
namespace {

class LogBookGridTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        grid.setObjectName("GridLogBook");
        logBook = std::make_unique<LogBookGrid>(grid, dm->QryLogBook, stats);
    }
    QString Text(int row, int column) { return logBook->Model().data(logBook->Model().index(row, column)).toString(); }
    QColor Background(int row, int column)
    {
        return logBook->Model().data(logBook->Model().index(row, column), Qt::BackgroundRole).value<QColor>();
    }

    QColor Foreground(int row, int column)
    {
        return logBook->Model().data(logBook->Model().index(row, column), Qt::ForegroundRole).value<QColor>();
    }

    QTableView grid;
    TLogBookStats stats{};
    std::unique_ptr<LogBookGrid> logBook;
};

TEST_F(LogBookGridTest, CellColoursFollowTheReadingInBothUnits)
{
    const QColor above(0, 0, 255), below(255, 0, 0), within(255, 255, 0), hypo(0, 128, 0);
    for (const bool mmol : {false, true}) {
        ASSERT_TRUE(logBook->Show(Db(), March(mmol), QLatin1Char('.')));
        ASSERT_EQ(logBook->Model().rowCount(), 3 + 3);
        // Day 1: 131 (on High), 200, 90 (on Hypo), night 110 (on Low).
        EXPECT_EQ(Text(0, 1), mmol ? "7.3" : "131");
        EXPECT_EQ(Background(0, 1), within) << mmol;
        EXPECT_EQ(Foreground(0, 1), QColor(Qt::black)) << mmol;
        EXPECT_EQ(Foreground(0, 2), QColor(Qt::white)) << mmol;
        EXPECT_EQ(Background(0, 2), above) << mmol;
        EXPECT_EQ(Background(0, 3), hypo) << mmol;
        EXPECT_EQ(Background(0, 7), within) << mmol;
        // Day 2: 109 below Low, 132 above High, 91 above Hypo, 54.
        EXPECT_EQ(Background(1, 1), below) << mmol;
        EXPECT_EQ(Background(1, 4), above) << mmol;
        EXPECT_EQ(Background(1, 5), below) << mmol;
        EXPECT_EQ(Background(1, 6), hypo) << mmol;
        EXPECT_FALSE(Background(1, 2).isValid());
        EXPECT_EQ(Text(0, 8), "6");
    }
}

TEST_F(LogBookGridTest, FooterShowsTheStatistics)
{
    ASSERT_TRUE(logBook->Show(Db(), March(), QLatin1Char('.')));
    const int footer = 3;
    EXPECT_EQ(Text(footer, 0), "#Results");
    EXPECT_EQ(Text(footer, 1), "4");
    EXPECT_EQ(Text(footer + 1, 1), "115");
    EXPECT_EQ(Text(footer + 2, 1), "50.0%");
    EXPECT_EQ(Text(footer + 1, 8), "114");
    EXPECT_EQ(Text(footer + 2, 8), "30.0%");
    EXPECT_EQ(Background(footer + 1, 2), QColor(0, 0, 255)); // average 200 above High
    EXPECT_EQ(Foreground(footer + 1, 1), QColor(Qt::black)); // average 115 within
    EXPECT_EQ(stats[0][7], 10);

    ASSERT_TRUE(logBook->Show(Db(), Empty(), QLatin1Char('.')));
    EXPECT_EQ(logBook->Model().rowCount(), 3);
    EXPECT_EQ(Text(0, 4), "0");
    EXPECT_EQ(Text(1, 4), "- -");
    EXPECT_EQ(Text(2, 8), "- -");
}

TEST_F(LogBookGridTest, InvalidRangeChangesNothing)
{
    ASSERT_TRUE(logBook->Show(Db(), March(), QLatin1Char('.')));
    ReportQueryContext bad = March();
    bad.from = QDate();
    EXPECT_FALSE(logBook->Show(Db(), bad, QLatin1Char('.')));
    EXPECT_EQ(logBook->Model().rowCount(), 6);
    EXPECT_EQ(stats[0][7], 10);
}

TEST_F(LogBookGridTest, ColumnsFitTheGridWithoutHorizontalScrolling)
{
    ASSERT_TRUE(logBook->Show(Db(), March(), QLatin1Char('.')));
    for (const int width : {780, 1900}) {
        grid.resize(width, 300);
        grid.show();
        // The fit is queued after the resize, and the scroll bars follow it in turn.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        const int client = grid.viewport()->width();
        int sum = 0;
        for (int c = 0; c < 9; ++c)
            sum += grid.columnWidth(c);
        EXPECT_EQ(sum, client) << width;
        EXPECT_EQ(grid.columnWidth(0), grid.columnWidth(1) + 25) << width;
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible()) << width;
    }
}

TEST_F(LogBookGridTest, PictureOfTheLogBook)
{
    ASSERT_TRUE(logBook->Show(Db(), March(true), QLatin1Char('.')));
    grid.resize(1400, 330);
    grid.show();
    QCoreApplication::processEvents();
    const QImage shot = grid.grab().toImage();
    // Every shown cell and footer cell that the log book colours shows that colour.
    const GridColours found = ExpectCellsShowTheirBackground(shot, grid, grid);
    EXPECT_GT(found.cells, 0);
    // Results on both sides of the targets, and the footer, each in a colour of its own.
    EXPECT_GE(found.colours.size(), 2);
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("log_book.png"))));
}

} // namespace
} // namespace vmk::test
