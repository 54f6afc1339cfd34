// Printing from the report page: each tab's report opens its preview with what the page held
// when the print started, the print's closing steps run when the preview closes, and the same
// report asked for again while its preview is open does nothing.

#include "report_views_fixture.h"

#include "../reports/fake_print_services.h"
#include "reports/frm_preview.h"
#include "reports/frm_report.h"
#include "support/xvfb_display.h"

#include <QDir>

namespace vmk {
namespace {

using test::ReportViewsTest;

// Counts the pixels of an image that are not white.
int InkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) < 240 || qGreen(p) < 240 || qBlue(p) < 240)
                ++inked;
        }
    return inked;
}

class ReportPrintTest : public ReportViewsTest {
protected:
    ReportPrintTest()
    {
        FrmReport = &form;
        PrintersAvailable = true;
        w().MainPage->setCurrentIndex(kReportPage);
    }
    ~ReportPrintTest() override { FrmReport = nullptr; }

    TFrmPreview *Print(int tab, ReportKind kind)
    {
        ShowTab(tab);
        w().btnPrintClick();
        return form.Preview(kind);
    }
    void Close(TFrmPreview *preview)
    {
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList AllTexts(const ReportDocument &doc, const char *name)
    {
        QStringList texts;
        for (int p = 0; p < doc.PageCount(); ++p)
            texts << doc.Texts(p, QLatin1String(name));
        return texts;
    }

    test::ScopedFakePrinting printing;
    TFrmReport form;
};

TEST_F(ReportPrintTest, WithoutReadingsSaysNoRecordsAndDuringAMeterJobDoesNothing)
{
    w().RefreshReports();
    w().btnPrintClick();
    EXPECT_EQ(BoxTexts(), QStringList{"No Records!"});
    EXPECT_EQ(form.Preview(ReportKind::DataList), nullptr);

    AddWeek();
    w().RefreshReports();
    ui->boxes.clear();
    w().Downloading = true;
    EXPECT_EQ(Print(0, ReportKind::DataList), nullptr);
    w().Downloading = false;
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(ReportPrintTest, EachTabPrintsItsReportWithWhatThePageShows)
{
    AddWeek();
    w().RefreshReports();
    const struct {
        int tab;
        ReportKind kind;
        const char *name;
        const char *results; // label of the printed result count
        const char *picture; // the chart's picture, if any
    } cases[] = {
        {0, ReportKind::DataList, "Data List", nullptr, nullptr},
        {1, ReportKind::LogBook, "Log Book", "qlf_sum18", nullptr},
        {2, ReportKind::Charts, "Glucose Trend", "ql_results3", "QR_Chart3"},
        {3, ReportKind::Charts, "Standard Day", "ql_results3", "QR_Chart3"},
        {4, ReportKind::PieChart, "Pie Chart", "ql_results4", "QRPieImage"},
        {5, ReportKind::Charts, "Average Day", "ql_results3", "QR_Chart3"},
        {6, ReportKind::Charts, "Average Week", "ql_results3", "QR_Chart3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmPreview *preview = Print(c.tab, c.kind);
        ASSERT_NE(preview, nullptr);
        const ReportDocument &doc = *preview->FReport;
        EXPECT_TRUE(doc.title.contains(QStringLiteral("_") + QLatin1String(c.name) + QStringLiteral("_")));
        EXPECT_EQ(form.FReportName, QLatin1String(c.name));
        const int last = doc.PageCount() - 1;
        if (c.results) {
            EXPECT_EQ(doc.Text(last, QLatin1String(c.results)), "8");
        }
        if (c.picture) {
            const ReportItem *picture = doc.Find(0, QLatin1String(c.picture));
            ASSERT_NE(picture, nullptr);
            EXPECT_GT(InkedPixels(picture->image), 500);
        }
        if (c.kind == ReportKind::DataList) {
            EXPECT_EQ(AllTexts(doc, "qlf_value1").size(), 9); // the reading not counted is listed too
            // Each reading's own slot name, looked up from its slot.
            QStringList slotNames = AllTexts(doc, "qlf_slot1");
            slotNames.removeDuplicates();
            slotNames.sort();
            EXPECT_EQ(slotNames, QStringList({"After Breakfast", "Before Breakfast", "Before Lunch", "Night"}));
        }
        if (c.kind == ReportKind::LogBook) {
            EXPECT_EQ(AllTexts(doc, "qlf_date2").size(), 3);
        }
        Close(preview);
    }
}

TEST_F(ReportPrintTest, ThePreviewKeepsTheRowsOfThePrintsStart)
{
    AddWeek();
    w().RefreshReports();
    TFrmPreview *preview = Print(0, ReportKind::DataList);
    ASSERT_NE(preview, nullptr);
    dm->ExecSQL("DELETE FROM Result_Log");
    w().RefreshReports();
    EXPECT_EQ(AllTexts(*preview->FReport, "qlf_value1").size(), 9);
    Close(preview);
}

TEST_F(ReportPrintTest, TheTrendPrintCountsTheShownSeriesUntilItsPreviewCloses)
{
    AddWeek();
    w().RefreshReports();
    ShowTab(2);
    w().MCTrend->SetSeriesVisible(QStringLiteral("Series3"), false);
    TFrmPreview *preview = Print(2, ReportKind::Charts);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->FReport->Text(0, QStringLiteral("ql_results3")), "6");
    EXPECT_EQ(w().LogBookStats[0][6], 0);
    EXPECT_EQ(w().LogBookStats[0][7], 6);
    Close(preview);
    EXPECT_EQ(w().LogBookStats[0][6], 2);
    EXPECT_EQ(w().LogBookStats[0][7], 8);
}

TEST_F(ReportPrintTest, TheTrendPrintCountsTheSlotsOfEachShownSeries)
{
    // Before-meal readings (slot 1) and after-meal readings (slot 2) differ in number and values,
    // so that a print that took one series for the other shows other statistics.
    AddWeek();
    AddSlotReading(QDateTime(QDate(2012, 6, 3), QTime(10, 0)), 185, 2);
    w().RefreshReports();
    const struct {
        const char *hidden;
        const char *results;
        const char *average;
    } cases[] = {
        {"Series1", "6", "140"}, // after meal (150, 200, 125, 185) and night (120, 60)
        {"Series2", "5", "95"},  // before meal (100, 80, 115) and night
        {"Series3", "7", "136"}, // before and after meal
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hidden);
        ShowTab(2);
        w().MCTrend->SetSeriesVisible(QLatin1String(c.hidden), false);
        TFrmPreview *preview = Print(2, ReportKind::Charts);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->FReport->Text(0, QStringLiteral("ql_results3")), QLatin1String(c.results));
        EXPECT_EQ(preview->FReport->Text(0, QStringLiteral("ql_average3")), QLatin1String(c.average));
        Close(preview);
        w().MCTrend->SetSeriesVisible(QLatin1String(c.hidden), true);
    }
}

TEST_F(ReportPrintTest, TheSameReportWhileItsPreviewIsOpenDoesNothingAndClosingRunsTheTabChange)
{
    AddWeek();
    w().RefreshReports();
    ShowTab(2);
    w().MCTrend->SetSeriesVisible(QStringLiteral("Series1"), false);
    TFrmPreview *trend = Print(2, ReportKind::Charts);
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(w().LogBookStats[0][7], 5);

    // The standard day prints on the same report: nothing happens, not even its log book rebuild.
    EXPECT_EQ(Print(3, ReportKind::Charts), trend);
    EXPECT_EQ(w().LogBookStats[0][7], 5);
    EXPECT_EQ(form.FReportName, "Glucose Trend");

    // Another report opens beside it.
    TFrmPreview *pie = Print(4, ReportKind::PieChart);
    ASSERT_NE(pie, nullptr);
    EXPECT_NE(pie, static_cast<QWidget *>(trend));

    // The tab change runs when a preview closes: a stale shown tab is rebuilt then.
    AddSlotReading(QDateTime(QDate(2012, 6, 4), QTime(7, 0)), 101, 1);
    w().ReportDirty[4] = true;
    Close(pie);
    EXPECT_FALSE(w().ReportDirty[4]);
    EXPECT_EQ(PieSum(w().MCPieChart, "Series9"), 9);
    EXPECT_EQ(form.Preview(ReportKind::Charts), trend);
    Close(trend);
    EXPECT_EQ(form.Preview(ReportKind::Charts), nullptr);
    EXPECT_EQ(w().LogBookStats[0][7], 9);
}

TEST_F(ReportPrintTest, TheProgramsPrintOfTheDataListIsSavedForReview)
{
    AddWeek();
    w().RefreshReports();
    TFrmPreview *preview = Print(0, ReportKind::DataList);
    ASSERT_NE(preview, nullptr);
    preview->resize(1000, 900);
    QCoreApplication::processEvents();
    const QImage page = preview->PageImage();
    EXPECT_GT(InkedPixels(page), 1000);
    EXPECT_TRUE(page.save(test::ScreenshotPath(QStringLiteral("report-print-data-list.png"))));
    Close(preview);
}

} // namespace
} // namespace vmk
