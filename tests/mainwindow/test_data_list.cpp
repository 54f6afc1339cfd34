#include "report_page_fixture.h"

#include "data/display_unit.h"
#include "data/report_queries.h"
#include "widgets/tab_control.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QHeaderView>
#include <QImage>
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
    const QList<QColor> expected{blue, yellow, yellow, yellow, red, red, green, green};
    for (const char *unit : {"mg/dL", "mmol/L"}) {
        UseUnit(unit);
        ASSERT_EQ(Readings().RecordCount(), 8);
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(Background(row, 3), expected[row]) << unit << " row " << row;
    }
    EXPECT_EQ(ValueField, "fValue2");
    EXPECT_EQ(w().GridDataList->model()->index(1, 3).data().toString(), "7.2");
}

TEST_F(DataListTest, StatusTwoIsBlueOnButtonFaceAndTheCurrentRowIsTinted)
{
    AddReadings({200, 100, 120});
    dm->ExecSQL("UPDATE Result_Log SET fValueStatus = 2 WHERE fValue1 = 200");
    w().RefreshReports();
    const QColor face = w().GridDataList->palette().color(QPalette::Button);
    for (int column : {0, 3, 6}) {
        EXPECT_EQ(Background(0, column), face);
        EXPECT_EQ(w().GridDataList->model()->index(0, column).data(Qt::ForegroundRole).value<QColor>(),
                  QColor(0, 0, 255));
    }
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
    ASSERT_EQ(Values(), (QList<int>{101, 102, 103}));
    QHeaderView *header = w().GridDataList->horizontalHeader();
    emit header->sectionClicked(0);
    EXPECT_EQ(Values(), (QList<int>{101, 102, 103}));
    emit header->sectionClicked(0);
    EXPECT_EQ(Values(), (QList<int>{103, 102, 101}));
    emit header->sectionClicked(0);
    EXPECT_EQ(Values(), (QList<int>{101, 102, 103}));
    emit header->sectionClicked(1); // time: no title button
    emit header->sectionClicked(3); // value: calculated
    EXPECT_EQ(Readings().Sort(), "");
}

TEST_F(DataListTest, PrintWithoutReadingsSaysNoRecordsAndPrintCopiesTheRows)
{
    PrintersAvailable = true;
    w().MainPage->setCurrentIndex(kReportPage);
    w().RefreshReports();
    w().btnPrintClick();
    EXPECT_EQ(BoxTexts(), QStringList{"No Records!"});

    AddReadings({100, 101, 102});
    w().RefreshReports();
    ui->boxes.clear();
    int shownRows = -1;
    QVariant lastValue;
    w().RunReportHook = [&](int tab, const QString &name, const DatasetSnapshot *rows) {
        ASSERT_EQ(tab, 0);
        EXPECT_EQ(name, "Data List");
        // A deletion while the preview is open leaves the previewed rows as they were.
        dm->ExecSQL("DELETE FROM Result_Log");
        w().RefreshReports();
        shownRows = rows->RowCount();
        lastValue = rows->Value(2, "fValue1");
    };
    w().btnPrintClick();
    EXPECT_EQ(shownRows, 3);
    EXPECT_EQ(lastValue.toInt(), 102);
    EXPECT_TRUE(ui->boxes.isEmpty());

    w().Downloading = true;
    shownRows = -1;
    w().btnPrintClick();
    EXPECT_EQ(shownRows, -1);
    w().Downloading = false;
}

TEST_F(DataListTest, RebuildMarksOtherTabsDirtyAndTabChangeRebuildsOnce)
{
    int builds[7] = {};
    for (int tab = 1; tab < 7; ++tab)
        w().ReportViewBuilders[size_t(tab)] = [&builds, tab] { ++builds[tab]; };
    w().RefreshReports();
    EXPECT_EQ(w().ReportDirty, (std::array<bool, 7>{false, true, true, true, true, true, true}));
    EXPECT_EQ(builds[1], 1);
    EXPECT_EQ(builds[3], 0);

    w().PgDataList->setCurrentIndex(3);
    w().PataChange();
    w().PataChange();
    EXPECT_EQ(builds[3], 1);
    EXPECT_FALSE(w().ReportDirty[3]);
    EXPECT_EQ(w().lblPanelHead->text(), "Standard Day");

    w().RefreshReports(); // the shown chart is rebuilt at once
    EXPECT_EQ(builds[3], 2);
    EXPECT_EQ(builds[1], 2);

    SetRange("2012-06-02", "2012-06-01");
    w().PgDataList->setCurrentIndex(4);
    w().PataChange();
    EXPECT_EQ(builds[4], 0);
    EXPECT_TRUE(w().ReportDirty[4]);
    w().PgDataList->setCurrentIndex(2);
    SetRange("2012-06-01", "2012-06-02");
    w().PataChange();
    EXPECT_EQ(w().lblPanelHead->text(), "  Glucose Trend");
}

TEST_F(DataListTest, RefreshIsRefusedWhileDownloading)
{
    int builds = 0;
    w().ReportViewBuilders[1] = [&builds] { ++builds; };
    w().Downloading = true;
    w().btnRefreshClick();
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(w().lblQMessage->text(), "Downloading Process...");
    w().Downloading = false;
    w().btnRefreshClick();
    EXPECT_EQ(builds, 1);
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
    const char *binDir = std::getenv("VMK_BIN_DIR");
    const QString folder = QString::fromLocal8Bit(binDir ? binDir : ".") + QStringLiteral("/../screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage shot = w().grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/report-data-list.png")));
}

} // namespace
} // namespace vmk
