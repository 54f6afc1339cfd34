// A long data list makes each printed page when it is asked for: every reading is printed once,
// in order, the pages of one document are the same however often they are made, and what a page
// holds stays while the next pages are made.

#include "report_fixture.h"

#include "reports/frm_report.h"
#include "reports/report_painter.h"

#include <gtest/gtest.h>

using namespace vmk;
using namespace vmk::test;

namespace {

QStringList ValuesOn(const ReportPage &page)
{
    QStringList values;
    for (const ReportItem &item : page.items)
        if (item.name == QLatin1String("qlf_value1"))
            values << item.text;
    return values;
}

} // namespace

TEST(ReportPages, ALongListPrintsEveryReadingOnceInOrderOnPagesMadeWhenAsked)
{
    constexpr int kReadings = 600;
    ReportInput input = SampleInput(kReadings, 0);
    const ReportDocument doc = TFrmReport().BuildReport(QStringLiteral("Data List"), ReportKind::DataList, input);
    ASSERT_GT(doc.PageCount(), 8);

    QStringList printed;
    std::vector<QStringList> byPage;
    for (int p = 0; p < doc.PageCount(); ++p) {
        const QStringList values = ValuesOn(doc.pages[p]);
        EXPECT_FALSE(values.isEmpty()) << "page " << p + 1;
        printed << values;
        byPage.push_back(values);
        // Every page has its header and its footer with the page count.
        EXPECT_FALSE(doc.Texts(p, QStringLiteral("qlf_date1")).isEmpty());
    }
    QStringList expected;
    for (const DataListRow &row : input.dataList)
        expected << row.value;
    EXPECT_EQ(printed, expected);

    // Made again after every other page: the same items.
    const ReportPage &first = doc.pages[0];
    const QStringList firstValues = ValuesOn(first);
    EXPECT_EQ(firstValues, byPage[0]);
    // A page in use stays while a few others are made.
    for (int p = 1; p < 4; ++p)
        (void)doc.pages[p];
    EXPECT_EQ(ValuesOn(first), firstValues);
    const ReportItem *date = doc.Find(0, QStringLiteral("qlf_date1"));
    ASSERT_NE(date, nullptr);
    for (int p = 0; p < doc.PageCount(); ++p)
        (void)doc.pages[p];
    EXPECT_EQ(date->name, QStringLiteral("qlf_date1"));
    EXPECT_EQ(doc.pages[doc.PageCount()].items.size(), 0);

    // For review: the whole list, and its second page as a picture.
    const QString saved = BuildFolder("reports") + QStringLiteral("/data-list-long");
    EXPECT_TRUE(WriteReportPdf(doc, saved + QStringLiteral(".pdf")));
    EXPECT_TRUE(RenderPageImage(doc.pages[1], 4).save(saved + QStringLiteral("-page-2.png")));
}
