// The report page's views over readings in the database: each tab shows its log book or chart
// after a refresh, a stale tab is rebuilt only when shown, and the statistics beside the charts
// follow the log book.

#include "report_views_fixture.h"

#include "mainwindow/report_page_stats_panel.h"
#include "support/xvfb_display.h"
#include "widgets/log_book_grid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTableView>

namespace vmk {
namespace {

using test::ReportViewsTest;

TEST_F(ReportViewsTest, EachTabShowsItsViewBuiltFromTheReadings)
{
    AddWeek();
    w().MainPage->setCurrentIndex(kReportPage);
    w().RefreshReports();

    ShowTab(1);
    EXPECT_EQ(w().GridLogBook->model(), &w().LogBookView->Model());
    EXPECT_EQ(dm->QryLogBook.RecordCount(), 3);
    EXPECT_EQ(w().GridLogBook->model()->rowCount(), 3 + 3); // three footer rows
    EXPECT_EQ(w().LogBookStats[0][7], 8);
    EXPECT_EQ(w().LogBookStats[0][0], 3);
    EXPECT_EQ(w().LogBookStats[0][6], 2);

    ShowTab(2);
    EXPECT_EQ(Points(w().MCTrend, "Series1"), 3u);
    EXPECT_EQ(Points(w().MCTrend, "Series2"), 3u);
    EXPECT_EQ(Points(w().MCTrend, "Series3"), 2u);
    EXPECT_TRUE(w().MCTrend->Description().band.has_value());
    ShowTab(3);
    EXPECT_EQ(Points(w().MCStandardDay, "Series6"), 8u);
    ShowTab(4);
    EXPECT_EQ(w().MCPieChart->Description().series.size(), 8u);
    EXPECT_EQ(PieSum(w().MCPieChart, "Series9"), 8);
    EXPECT_EQ(PieSum(w().MCPieChart, "Series16"), 2);
    ShowTab(5);
    const ChartSeries *after = w().MCAverageDay->Description().Find(QStringLiteral("BarSeries2"));
    ASSERT_NE(after, nullptr);
    ASSERT_GE(after->points.size(), 4u);
    EXPECT_EQ(after->points[0].y, 158); // (150 + 200 + 125) / 3 rounded
    EXPECT_EQ(after->points[3].y, 90);  // the night average
    ShowTab(6);
    EXPECT_FALSE(w().MCAverageWeek->Description().series.empty());

    for (ReportStatsPanel *panel : w().ChartStats) {
        EXPECT_EQ(panel->ValueText(0), "8") << panel->objectName().toStdString();
        EXPECT_EQ(panel->ValueText(3), "130");
        EXPECT_EQ(panel->ValueText(5), "90");
    }
    // In target: 115, 125 and 120 of eight.
    EXPECT_EQ(w().ChartStats[0]->ValueText(2), "37.5%");
}

TEST_F(ReportViewsTest, AStaleTabIsRebuiltOnlyWhenShownAndOnlyOnce)
{
    AddWeek();
    w().MainPage->setCurrentIndex(kReportPage);
    ShowTab(0);
    w().RefreshReports();
    EXPECT_EQ(w().ReportDirty, (std::array<bool, 7>{false, true, true, true, true, true, true}));
    // The log book is rebuilt whatever tab is shown; the charts wait.
    EXPECT_EQ(dm->QryLogBook.RecordCount(), 3);
    EXPECT_EQ(Points(w().MCStandardDay, "Series6"), 0u);

    ShowTab(3);
    EXPECT_EQ(Points(w().MCStandardDay, "Series6"), 8u);
    EXPECT_FALSE(w().ReportDirty[3]);
    EXPECT_EQ(w().lblPanelHead->text(), "Standard Day");
    AddSlotReading(QDateTime(QDate(2012, 6, 4), QTime(7, 0)), 101, 1);
    ShowTab(3);
    EXPECT_EQ(Points(w().MCStandardDay, "Series6"), 8u) << "a tab shown again is not rebuilt";

    w().RefreshReports();
    EXPECT_EQ(Points(w().MCStandardDay, "Series6"), 9u) << "the shown chart is rebuilt at once";
    EXPECT_EQ(Points(w().MCTrend, "Series1"), 0u);
    EXPECT_EQ(w().LogBookStats[0][7], 9);

    // An invalid range leaves a stale tab as it was.
    SetRange("2012-06-02", "2012-06-01");
    ShowTab(4);
    EXPECT_TRUE(w().MCPieChart->Description().series.empty());
    EXPECT_TRUE(w().ReportDirty[4]);
    w().PgDataList->setCurrentIndex(2);
    SetRange("2012-06-01", "2012-06-13");
    w().PataChange();
    EXPECT_EQ(w().lblPanelHead->text(), "  Glucose Trend");
    w().btnRefreshClick();
    EXPECT_EQ(Points(w().MCTrend, "Series1"), 4u);
}

TEST_F(ReportViewsTest, LogBookDaysReadAsFullDates)
{
    AddWeek();
    w().MainPage->setCurrentIndex(kReportPage);
    w().RefreshReports();
    QStringList days;
    for (int row = 0; row < dm->QryLogBook.RecordCount(); ++row)
        days << w().GridLogBook->model()->index(row, 0).data().toString();
    days.sort();
    EXPECT_EQ(days, (QStringList{"2012-06-01", "2012-06-02", "2012-06-03"}));
}

TEST_F(ReportViewsTest, RightClickOnNoRowOfTheLogBookActsAsALeftClickThere)
{
    AddWeek();
    w().MainPage->setCurrentIndex(kReportPage);
    ShowTab(1);
    w().RefreshReports();
    QWidget *viewport = w().GridLogBook->viewport();
    const struct {
        QPoint at;
        int leftClicks;
    } cases[] = {
        {QPoint(10, viewport->height() - 3), 1},                                          // under the last row
        {w().GridLogBook->visualRect(w().GridLogBook->model()->index(0, 1)).center(), 0}, // a day's cell
    };
    for (const auto &c : cases) {
        ASSERT_EQ(w().GridLogBook->indexAt(c.at).isValid(), c.leftClicks == 0);
        test::LeftClicks clicks(viewport);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c.at), viewport->mapToGlobal(QPointF(c.at)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        EXPECT_EQ(clicks.presses, c.leftClicks);
        EXPECT_EQ(clicks.releases, c.leftClicks);
    }
}

// The statistics beside the charts after a change of unit, with either decimal separator of the
// program: every number takes the same separator and the unit's decimals, and the targets
// follow the unit, as on the patient page.
TEST_F(ReportViewsTest, StatisticsBesideTheChartsFollowTheUnitWithOneDecimalSeparator)
{
    AddWeek();
    const QChar savedSeparator = FormatSettings.DecimalSeparator;
    const struct {
        const char *unit;
        char separator;
        QStringList values;   // results, average, in target, high, low, hypo
        const char *highEdit; // the patient page's edit of the stored 180 mg/dL
    } cases[] = {
        {"mmol/L", ',', {"8", "6,6", "37,5%", "7,2", "6,1", "5,0"}, "10,0"},
        {"mmol/L", '.', {"8", "6.6", "37.5%", "7.2", "6.1", "5.0"}, "10.0"},
        {"mg/dL", ',', {"8", "119", "37,5%", "130", "110", "90"}, "180"},
    };
    for (const auto &c : cases) {
        FormatSettings.DecimalSeparator = QLatin1Char(c.separator);
        SaveUnit(c.unit);
        EXPECT_EQ(w().edtRangeHigh->text().trimmed(), QLatin1String(c.highEdit)) << c.unit;
        w().MainPage->setCurrentIndex(kReportPage);
        ShowTab(2);
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(w().ChartStats[0]->ValueText(row), c.values[row])
                << c.unit << " " << c.separator << " row " << row;
    }
    FormatSettings.DecimalSeparator = savedSeparator;
}

TEST_F(ReportViewsTest, RefreshIsRefusedWhileDownloading)
{
    w().MainPage->setCurrentIndex(kReportPage);
    w().RefreshReports();
    AddWeek();
    w().Downloading = true;
    w().btnRefreshClick();
    EXPECT_EQ(w().LogBookStats[0][7], 0);
    EXPECT_EQ(w().lblQMessage->text(), "Downloading Process...");
    w().Downloading = false;
    w().btnRefreshClick();
    EXPECT_EQ(w().LogBookStats[0][7], 8);
}

} // namespace
} // namespace vmk

namespace vmk {
namespace {

TEST_F(ReportViewsTest, PicturesOfEveryViewAtTwoWindowSizes)
{
    AddWeek();
    for (int day = 4; day <= 12; ++day) {
        AddSlotReading(QDateTime(QDate(2012, 6, day), QTime(7, 30)), 90 + day * 4, 1);
        AddSlotReading(QDateTime(QDate(2012, 6, day), QTime(13, 0)), 170 - day * 3, 4);
        AddSlotReading(QDateTime(QDate(2012, 6, day), QTime(18, 0)), 100 + day * 2, 5);
    }
    const char *names[7] = {"data-list", "log-book", "trend", "standard-day", "pie", "average-day", "average-week"};
    w().MainPage->setCurrentIndex(kReportPage);
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        w().resize(size);
        QCoreApplication::processEvents();
        w().RefreshReports();
        // Each view draws the readings in colours of its own, so each picture of the views' area
        // holds many colours and differs from every other view's.
        QList<QImage> views;
        for (int tab = 1; tab < 7; ++tab) {
            ShowTab(tab);
            QCoreApplication::processEvents();
            const QImage shot = w().grab().toImage();
            ASSERT_FALSE(shot.isNull());
            const QWidget *page = w().PgDataList->currentWidget();
            const QImage view = shot.copy(QRect(page->mapTo(&w(), QPoint()), page->size()));
            EXPECT_GT(test::DistinctColours(view), 8) << names[tab];
            for (const QImage &other : views)
                EXPECT_NE(view, other) << names[tab];
            views.append(view);
            EXPECT_TRUE(shot.save(test::ScreenshotPath(QStringLiteral("report-%1-%2x%3.png")
                                                           .arg(QLatin1String(names[tab]))
                                                           .arg(size.width())
                                                           .arg(size.height()))));
        }
    }
}

} // namespace
} // namespace vmk
