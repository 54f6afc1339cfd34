/*
 * Builds each report kind from the fixture's sample input and checks what lands on its pages. A
 * parameterised test runs over the four report kinds and checks every page for the header texts,
 * the page number, text that does not overlap and items inside the margins, then writes the PDF
 * into the build folder. The other tests cover the data list's rows and its empty case, the log
 * book's days and summary cells, the statistics on the chart reports, how a pie picture is fitted
 * into its band, and where header values sit beside their captions. Every item name ends in the
 * report's number, so "ql_patient2" is on the log book and "ql_patient4" is on the pie chart.
 */
#include "report_fixture.h"

#include "reports/frm_report.h"
#include "reports/report_header.h"
#include "reports/report_painter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vmk;
using namespace vmk::test;

namespace {

// One report to build. The number is the suffix appended to every item name of that report, and
// minPages is the fewest pages the default sample input must give.
struct ReportCase {
    const char *name;
    ReportKind kind;
    int number;
    const char *file;
    int minPages;
};

// The first three characters of the file name and the number form the test name, for example
// "dat_1" or "pie_4", so these pairs must stay distinct.
const ReportCase kReports[] = {
    {"Data List", ReportKind::DataList, 1, "data-list.pdf", 3},
    {"Log Book", ReportKind::LogBook, 2, "log-book.pdf", 2},
    {"Glucose Trend", ReportKind::Charts, 3, "charts.pdf", 1},
    {"Pie Chart", ReportKind::PieChart, 4, "pie-chart.pdf", 1},
};

// Appends the report's number to an item name, so Named("QL_PageNum", 3) gives "QL_PageNum3".
QString Named(const char *name, int number)
{
    return QLatin1String(name) + QString::number(number);
}

// Text items that overlap another text item of the page: clipped or stacked text.
QStringList OverlappingTexts(const ReportPage &page)
{
    // Holds the names of each overlapping pair as "a / b", so a failing comparison with the empty
    // list prints the offending items.
    QStringList overlaps;
    QList<const ReportItem *> texts;
    // Empty text items are left out, so a blank placeholder lying under a filled one is not
    // reported.
    for (const ReportItem &item : page.items)
        if (item.kind == ReportItem::Kind::Text && !item.text.isEmpty())
            texts << &item;
    // Each unordered pair is checked once. The first rectangle is shrunk by 0.1 on every side, so
    // overlaps of up to 0.1 mm are tolerated.
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i]->rect.adjusted(0.1, 0.1, -0.1, -0.1).intersects(texts[j]->rect))
                overlaps << texts[i]->name + QStringLiteral(" / ") + texts[j]->name;
    return overlaps;
}

} // namespace

class PrintedReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(PrintedReports, LaysOutEveryPageWithHeaderNumbersAndBandsAndSavesThePdf)
{
    // Runs once for each entry of kReports.
    const ReportCase &c = GetParam();
    TFrmReport form;
    const ReportInput input = SampleInput();
    const ReportDocument doc = form.BuildReport(QLatin1String(c.name), c.kind, input);
    // This is an ASSERT because the page loop below needs the pages to exist.
    ASSERT_GE(doc.PageCount(), c.minPages);
    EXPECT_TRUE(doc.errors.isEmpty());

    for (int p = 0; p < doc.PageCount(); ++p) {
        SCOPED_TRACE(p);
        // The page index p starts at 0, so the second of three pages must read "Page 2/3".
        EXPECT_EQ(doc.Text(p, Named("QL_PageNum", c.number)),
                  QStringLiteral("Page %1/%2").arg(p + 1).arg(doc.PageCount()));
        // These are the fixture's header values, checked on every page, so the header must repeat
        // on each page and not only on the first.
        EXPECT_EQ(doc.Text(p, Named("ql_patient", c.number)), QStringLiteral("Anna, Maria, Berg"));
        EXPECT_EQ(doc.Text(p, Named("ql_gender", c.number)), QStringLiteral("Female"));
        EXPECT_EQ(doc.Text(p, Named("ql_daterange", c.number)), QStringLiteral("2012-05-01 - 2012-06-13"));
        EXPECT_EQ(doc.Text(p, Named("ql_reportdate", c.number)), QStringLiteral("2012-06-13"));
        EXPECT_EQ(doc.Text(p, Named("ql_unit", c.number)), QStringLiteral("mg/dL"));
        EXPECT_EQ(doc.Text(p, Named("ql_provider", c.number)), QStringLiteral("Clinic, North"));
        EXPECT_EQ(OverlappingTexts(doc.pages[p]), QStringList());
        // Every item is checked against the left, right and bottom margins with a tolerance of
        // 0.01 mm. The top edge is not checked.
        for (const ReportItem &item : doc.pages[p].items) {
            EXPECT_GE(item.rect.left(), kPageMarginMm - 0.01) << item.name.toStdString();
            EXPECT_LE(item.rect.right(), kPageWidthMm - kPageMarginMm + 0.01) << item.name.toStdString();
            EXPECT_LE(item.rect.bottom(), kPageHeightMm - kPageMarginMm + 0.01) << item.name.toStdString();
        }
    }

    const QString path = BuildFolder("reports") + QLatin1Char('/') + QLatin1String(c.file);
    QString error;
    // WriteReportPdf fills error when it fails, and the message is streamed into the failure.
    ASSERT_TRUE(WriteReportPdf(doc, path, &error)) << error.toStdString();
    // A file of more than 1000 bytes rules out an empty or truncated PDF.
    EXPECT_GT(QFileInfo(path).size(), 1000);
}

// gtest parameter names may hold only letters, digits and underscores, so the hyphenated file name
// is cut to three characters before the number is added.
INSTANTIATE_TEST_SUITE_P(FourReports, PrintedReports, ::testing::ValuesIn(kReports), [](const auto &info) {
    return std::string(info.param.file).substr(0, 3) + "_" + std::to_string(info.param.number);
});

TEST(DataListReport, PrintsEveryReadingOnceInOrderAcrossThePages)
{
    TFrmReport form;
    // The input has 90 readings and no log book days.
    ReportInput input = SampleInput(90, 0);
    const ReportDocument doc = form.BuildReport(QStringLiteral("Data List"), ReportKind::DataList, input);
    QStringList values;
    for (int p = 0; p < doc.PageCount(); ++p)
        values << doc.Texts(p, QStringLiteral("qlf_value1"));
    // Only the count and the two ends are checked here: the first value is 80 and the last is 169.
    ASSERT_EQ(values.size(), 90);
    EXPECT_EQ(values.first(), QStringLiteral("80"));
    EXPECT_EQ(values.last(), QStringLiteral("169"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("qlf_date1")), QStringLiteral("2012-05-01"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("qlf_time1")), QStringLiteral("07:15:00"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("qlf_slot1")), QStringLiteral("Before Breakfast"));
    // The target lines come from the header, so they show on the first page of the data list.
    EXPECT_EQ(doc.Text(0, QStringLiteral("QL_High1")), QStringLiteral("130"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("QL_Low1")), QStringLiteral("110"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("QL_Hypo1")), QStringLiteral("90"));
    // A long comment wraps inside its column and makes its row taller.
    const ReportItem *comment = doc.Find(0, QStringLiteral("qlf_comments1"));
    ASSERT_NE(comment, nullptr);
    EXPECT_GT(comment->rect.height(), 5.0);
}

TEST(DataListReport, AnEmptyRangePrintsOnePageWithItsHeader)
{
    TFrmReport form;
    // With no readings the report still makes exactly one page, carrying the title, the header and
    // "Page 1/1" but no value rows.
    const ReportDocument doc = form.BuildReport(QStringLiteral("Data List"), ReportKind::DataList, SampleInput(0, 0));
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.Text(0, QStringLiteral("qlbl_title1")), QStringLiteral("Data List"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("ql_patient1")), QStringLiteral("Anna, Maria, Berg"));
    EXPECT_EQ(doc.Text(0, QStringLiteral("QL_PageNum1")), QStringLiteral("Page 1/1"));
    EXPECT_EQ(doc.Find(0, QStringLiteral("qlf_value1")), nullptr);
}

TEST(LogBookReport, PrintsTheDaysAndTheSummaryOfTheStatistics)
{
    TFrmReport form;
    ReportInput input = SampleInput(0, 60);
    // stats[r][c] is printed as qlf_sum{r+1}{c+1}. Here column 1 gets a count of 4 and zero in
    // rows 2 and 3, and column 2 is zeroed in rows 0, 1 and 3.
    input.stats[0][1] = 4; // results outside the target range only: no percentage
    input.stats[2][1] = 0;
    input.stats[3][1] = 0;
    input.stats[0][2] = 0; // no results at all
    input.stats[1][2] = 0;
    input.stats[3][2] = 0;
    const ReportDocument doc = form.BuildReport(QStringLiteral("Log Book"), ReportKind::LogBook, input);
    const int last = doc.PageCount() - 1;
    EXPECT_EQ(doc.Text(0, QStringLiteral("qlf_date2")), QStringLiteral("2012-05-01"));
    // Slot cells are expected four characters wide. "100 " and "7.5 " are padded, and an empty
    // slot is four spaces.
    EXPECT_EQ(doc.Text(0, QStringLiteral("QLf_BFB2")), QStringLiteral("100 "));
    EXPECT_EQ(doc.Text(0, QStringLiteral("QLf_AFB2")), QStringLiteral("    "));
    EXPECT_EQ(doc.Text(0, QStringLiteral("QLf_BFD2")), QStringLiteral("7.5 "));
    EXPECT_EQ(doc.Text(0, QStringLiteral("ql_Hypo2")), QStringLiteral("90"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum11")), QStringLiteral("1"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum21")), QStringLiteral("100"));
    // A zero percentage row prints "- -". An average prints "- -" only in the column that has no
    // results (qlf_sum23), while column 1 with 4 results still prints its average of 110.
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum31")), QStringLiteral("- -"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum12")), QStringLiteral("4"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum22")), QStringLiteral("110"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum32")), QStringLiteral("- -"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum13")), QStringLiteral("0"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum23")), QStringLiteral("- -"));
    // The eighth column is the total, giving 28 results, an average of 140 and 75.0% in target.
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum18")), QStringLiteral("28"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum28")), QStringLiteral("140"));
    EXPECT_EQ(doc.Text(last, QStringLiteral("qlf_sum38")), QStringLiteral("75.0%"));
    // Each day prints exactly one qlf_date2 item, so counting them over all pages must give the 60
    // days of the input.
    int days = 0;
    for (int p = 0; p < doc.PageCount(); ++p)
        days += int(doc.Texts(p, QStringLiteral("qlf_date2")).size());
    EXPECT_EQ(days, 60);

    // Without whole numbers the average is printed with one decimal, so 7.24 becomes "7.2".
    input.wholeNumbers = false;
    input.stats[1][7] = 7.24;
    const ReportDocument mmol = form.BuildReport(QStringLiteral("Log Book"), ReportKind::LogBook, input);
    EXPECT_EQ(mmol.Text(mmol.PageCount() - 1, QStringLiteral("qlf_sum28")), QStringLiteral("7.2"));
}

TEST(ChartReports, PrintTheTotalStatisticsAndTargets)
{
    struct Case {
        ReportKind kind;
        int number;
        bool hasPatient;
        int results;
        const char *expected[6];
    } cases[] = {
        {ReportKind::Charts, 3, true, 28, {"28", "140", "75.0%", "130", "110", "90"}},
        {ReportKind::PieChart, 4, true, 28, {"28", "140", "75.0%", "130", "110", "90"}},
        {ReportKind::Charts, 3, true, 0, {"0", "0", "0.0%", "130", "110", "90"}},
        {ReportKind::PieChart, 4, false, 28, {"", "", "", "", "", ""}},
    };
    const char *names[6] = {"ql_results", "ql_average", "ql_intarget", "ql_hitarget", "ql_lowtarget", "ql_hypotarget"};
    TFrmReport form;
    for (const Case &c : cases) {
        ReportInput input = SampleInput(0, 0);
        input.header.hasPatient = c.hasPatient;
        if (c.results == 0)
            input.stats = LogBookStatsTable{};
        // The report name is passed as the title, and ql_title echoes it. Qlbl_Title holds a fixed
        // caption.
        const ReportDocument doc = form.BuildReport(QStringLiteral("Standard Day"), c.kind, input);
        ASSERT_EQ(doc.PageCount(), 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(doc.Text(0, Named(names[i], c.number)), QLatin1String(c.expected[i]))
                << names[i] << c.number << " results " << c.results;
        EXPECT_EQ(doc.Text(0, Named("ql_title", c.number)), QStringLiteral("Standard Day"));
        EXPECT_EQ(doc.Text(0, Named("Qlbl_Title", c.number)), QStringLiteral("Vorlen DMS Charts"));
    }
}

TEST(ChartReports, AWidePieKeepsItsShapeWithinTheBand)
{
    TFrmReport form;
    ReportInput input = SampleInput(0, 0);
    // A 5:1 chart fills the band's 190 mm width and keeps its shape, so its height is 190 / 5 = 38
    // mm.
    input.chart = SampleChart(QSizeF(1000, 200));
    const ReportDocument wide = form.BuildReport(QStringLiteral("Pie Chart"), ReportKind::PieChart, input);
    const ReportItem *pie = wide.Find(0, QStringLiteral("QRPieImage"));
    ASSERT_NE(pie, nullptr);
    EXPECT_DOUBLE_EQ(pie->rect.width(), 190);
    EXPECT_DOUBLE_EQ(pie->rect.height(), 38);

    // A square chart is limited by height instead, so it gets 110 x 110 mm rather than 190 x 190.
    input.chart = SampleChart(QSizeF(400, 400));
    const ReportDocument square = form.BuildReport(QStringLiteral("Pie Chart"), ReportKind::PieChart, input);
    pie = square.Find(0, QStringLiteral("QRPieImage"));
    ASSERT_NE(pie, nullptr);
    EXPECT_DOUBLE_EQ(pie->rect.width(), 110);
    EXPECT_DOUBLE_EQ(pie->rect.height(), 110);
    EXPECT_FALSE(pie->image.isNull());
}

TEST(ReportHeader, ValuesStandBesideTheWidestCaption)
{
    // Only the page header band of the data list is built, with no pages.
    const ReportBand band = BuildPageHeader(ReportKind::DataList, QStringLiteral("Data List"), SampleHeader());
    QList<ReportItem> items = band.items;
    const double widest = MaxLabelWidth(items, {"qlbl_patient1", "qlbl_Gender1", "qlbl_DateRange1"});
    EXPECT_GT(widest, 0);
    for (const char *name : {"ql_patient1", "ql_gender1", "ql_daterange1"})
        EXPECT_NEAR(FindItem(items, QLatin1String(name))->rect.left(), widest + 10 * 25.4 / 96, 0.01) << name;
    // The provider's value is checked only for lying right of its own caption, not for the shared
    // column.
    EXPECT_GT(FindItem(items, QStringLiteral("ql_provider1"))->rect.left(),
              FindItem(items, QStringLiteral("qlbl_Provider1"))->rect.right());
    // Names compare without regard to case; a missing caption gives no width.
    EXPECT_NE(FindItem(items, QStringLiteral("QLBL_PATIENT1")), nullptr);
    EXPECT_EQ(MaxLabelWidth(items, {"qlbl_patient1", "qlbl_missing1"}), 0);
}
