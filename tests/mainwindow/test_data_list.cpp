/*
 * Tests the report page's data list grid. The tests check its cell colours against the targets in
 * both units, the current-row tint, the unit and count in the titles, and sorting by title clicks.
 * They also check that each pick-list column can be read whole by screen and by screen reader at
 * several window sizes. Each test adds readings through the fixture, refreshes the reports, then
 * reads the grid's model or grabs a picture of it; two tests save the picture for review.
 */
#include "report_page_fixture.h"

#include "data/glucose.h"
#include "data/report_queries.h"
#include "support/picture_checks.h"
#include "support/xvfb_display.h"
#include "widgets/tab_control.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QTableView>

namespace vmk {
namespace {

using test::ReportPageTest;

class DataListTest : public ReportPageTest {
protected:
    QColor Background(int row, int column)
    {
        return w().GridDataList->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
    }
    QString Title(int column) { return w().GridDataList->model()->headerData(column, Qt::Horizontal).toString(); }
    void UseUnit(const char *unit)
    {
        // The unit text and its scale are set together before the refresh, so the grid shows
        // values in the new unit.
        GlobalOption.MeterSetting.UnitText = QLatin1String(unit);
        GlobalOption.MeterSetting.UnitScale = UnitScaleOf(QLatin1String(unit));
        w().RefreshReports();
    }
};

TEST_F(DataListTest, ValueColoursAtAndAroundEachTargetInBothUnits)
{
    // Targets 130 / 110 / 90 mg/dL.
    AddReadings({131, 130, 129, 110, 109, 91, 90, 89});
    const QColor blue(0, 0, 255), yellow(255, 255, 0), red(255, 0, 0), green(0, 128, 0);
    // The expected colours show where each target's edge falls. 131 is above 130, while 130, 129
    // and 110 are yellow. 109 and 91 are red, and 90 and 89 are green. Both units must give the
    // same list, so the mmol/L scale does not move any edge.
    const QList<QColor> expected{blue, yellow, yellow, yellow, red, red, green, green};
    for (const char *unit : {"mg/dL", "mmol/L"}) {
        UseUnit(unit);
        ASSERT_EQ(Readings().RecordCount(), 8);
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(Background(row, 3), expected[row]) << unit << " row " << row;
    }
    EXPECT_EQ(ValueField, "fValue2");
    // Row 1 holds 130, which is shown in mmol/L as 7.2 from 130 / 18 = 7.22.
    EXPECT_EQ(w().GridDataList->model()->index(1, 3).data().toString(), "7.2");
}

TEST_F(DataListTest, StatusTwoIsBlueOnButtonFaceAndTheCurrentRowIsTinted)
{
    AddReadings({200, 100, 120});
    dm->ExecSQL("UPDATE Result_Log SET fValueStatus = 2 WHERE fValue1 = 200");
    w().RefreshReports();
    const QColor face = w().GridDataList->palette().color(QPalette::Button);
    // The row with status 2 gets the button face colour and blue text in the date, value and
    // comment columns.
    for (int column : {0, 3, 6}) {
        EXPECT_EQ(Background(0, column), face);
        EXPECT_EQ(w().GridDataList->model()->index(0, column).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(0, 0, 255));
    }
    // SetRecNo counts from 1, so record 3 is row 2, and only that row gets the tint.
    Readings().SetRecNo(3);
    EXPECT_EQ(Background(2, 0), QColor(0xE2, 0xF2, 0xAC));
    EXPECT_FALSE(w().GridDataList->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(DataListTest, TitlesCarryUnitAndCount)
{
    w().RefreshReports();
    EXPECT_EQ(Title(6), "Comments\n(Total Results:0)");
    EXPECT_EQ(Title(3), "Value\nmg/dL");
    AddReadings({100, 101});
    w().RefreshReports();
    EXPECT_EQ(Title(6), "Comments\n(Total Results:2)");
}

TEST_F(DataListTest, TitleClicksSortUpDownAndBack)
{
    AddReading(QDateTime(QDate(2012, 6, 2), QTime(8, 0)), 102);
    AddReading(QDateTime(QDate(2012, 6, 1), QTime(9, 0)), 101);
    AddReading(QDateTime(QDate(2012, 6, 3), QTime(7, 0)), 103);
    w().RefreshReports();
    // The readings were added out of date order, yet the list starts in date order.
    ASSERT_EQ(Values(), (QList<int>{101, 102, 103}));
    QHeaderView *header = w().GridDataList->horizontalHeader();
    emit header->sectionClicked(0);
    // The first click sorts ascending, which leaves the order unchanged. The second click reverses
    // it and the third restores it.
    EXPECT_EQ(Values(), (QList<int>{101, 102, 103}));
    emit header->sectionClicked(0);
    EXPECT_EQ(Values(), (QList<int>{103, 102, 101}));
    emit header->sectionClicked(0);
    EXPECT_EQ(Values(), (QList<int>{101, 102, 103}));
    emit header->sectionClicked(1); // time: no title button
    emit header->sectionClicked(3); // value: calculated
    // Clicks on the time and value columns set no sort.
    EXPECT_EQ(Readings().Sort(), "");
}

TEST_F(DataListTest, ReportPageScreenshotForReview)
{
    AddReadings({131, 130, 129, 110, 109, 91, 90, 89, 250, 60});
    dm->ExecSQL("UPDATE Result_Log SET fValueStatus = 2, fComment = 'control solution' WHERE fValue1 = 250");
    dm->ExecSQL("UPDATE Result_Log SET fComment = 'after lunch' WHERE fValue1 = 131");
    w().MainPage->setCurrentIndex(kReportPage);
    w().UpdateToolbarState();
    w().RefreshReports();
    Readings().SetRecNo(3);
    QCoreApplication::processEvents();
    const QImage shot = w().grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Every shown cell that the list colours (results against the targets, the reading not
    // counted, the current row) shows that colour in the picture.
    const test::GridColours found = test::ExpectCellsShowTheirBackground(shot, *w().GridDataList, w());
    EXPECT_GE(found.cells, 4);
    // Above and below the targets, not counted, and the current row: colours of their own.
    EXPECT_GE(found.colours.size(), 3);
    EXPECT_TRUE(shot.save(test::ScreenshotPath(QStringLiteral("report-data-list.png"))));
}

// Every choice a list column shows (a slot, a result type, a status) is readable whole at every
// size the window allows, on the screen and to a screen reader; the picture at the smallest is
// kept for review.
TEST_F(DataListTest, EveryChoiceOfAColumnShowsWholeAtEverySize)
{
    AddReadings({131, 130});
    dm->ExecSQL("UPDATE Result_Log SET fValueStatus = 2 WHERE fValue1 = 130");
    w().MainPage->setCurrentIndex(kReportPage);
    w().UpdateToolbarState();
    w().RefreshReports();
    QTableView &grid = *w().GridDataList;
    const auto *model = qobject_cast<const DatasetModel *>(grid.model());
    ASSERT_NE(model, nullptr);
    const QString notCounted = QStringLiteral("Not Counted");
    ASSERT_TRUE(model->Column(5).pickList.contains(notCounted));
    // The row is found by its value, because the list's row order is not the insertion order.
    const int row = int(Values().indexOf(130));
    for (const QSize size : {QSize(800, 600), QSize(1008, 700), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ResizeOuter(size);
        QCoreApplication::processEvents();
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
        ASSERT_NE(table, nullptr);
        for (int column = 0; column < model->ColumnCount(); ++column) {
            // Only visible columns with a pick list are checked, since they show a choice's text
            // in place of the stored code.
            if (grid.isColumnHidden(column) || model->Column(column).pickList.isEmpty())
                continue;
            QAccessibleInterface *cell = table->tableInterface()->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name), model->DisplayText(row, column)) << column;
        }
        // On the screen: the blue text of the reading not counted spans the whole words, where
        // "Not ..." would span half of them.
        const QImage picture = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(row, 5));
        int first = -1, last = -1;
        // The scan goes column by column and stops at the first blue-ish pixel in each. The result
        // is the leftmost and rightmost x where the blue text appears.
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QRgb pixel = picture.pixel(x, y);
                if (qRed(pixel) < 100 && qBlue(pixel) > 150) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        ASSERT_GE(first, 0);
        // A 90 % margin allows for light glyph edges that fail the colour test. A cut "Not ..."
        // would span about half the width.
        EXPECT_GE(last - first + 1, grid.fontMetrics().horizontalAdvance(notCounted) * 9 / 10);
        // Only the picture at the smallest size, 800 wide, is saved.
        if (size.width() == 800) {
            EXPECT_TRUE(w().grab().save(test::ScreenshotPath(QStringLiteral("report-data-list-800x600.png"))));
        }
    }
}

} // namespace
} // namespace vmk
