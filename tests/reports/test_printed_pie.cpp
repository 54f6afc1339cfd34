// The printed pie chart is the chart as shown, scaled as a whole into its band: from a maximised
// window and from the default window size alike, the picture on paper, brought back to the size
// on the screen, is the screen's chart. The pages are left in build/reports for review.

#include "report_fixture.h"

#include "data/chart_description.h"
#include "reports/frm_report.h"
#include "reports/report_painter.h"
#include "widgets/chart_builder.h"

#include <gtest/gtest.h>

using namespace vmk;
using namespace vmk::test;

namespace {

// Eight pies with wide and narrow slices, as the pie chart's query describes them.
ChartDescription SamplePies(int chartHeight)
{
    const QColor colours[4] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 128, 0)};
    const char *labels[4] = {"Above Target", "Below Target", "Within Target", "Hypo"};
    const int counts[8][4] = {{20, 12, 140, 8}, {1, 1, 30, 1}, {2, 1, 20, 0}, {10, 10, 10, 10},
                              {1, 0, 1, 1},     {0, 3, 40, 2}, {5, 1, 1, 1},  {1, 1, 1, 25}};
    ChartDescription chart{.name = QStringLiteral("MCPieChart"), .kind = ChartKind::Pie};
    chart.pieRadius = chartHeight < 501 ? chartHeight / 12 : chartHeight / 10;
    chart.markFontSize = chart.pieRadius <= 50 ? 5 : 6;
    for (int pie = 0; pie < 8; ++pie) {
        const int sum = counts[pie][0] + counts[pie][1] + counts[pie][2] + counts[pie][3];
        ChartSeries series{.name = QStringLiteral("Series%1").arg(9 + pie),
                           .title = QStringLiteral("Pie %1 (%2)").arg(pie).arg(sum),
                           .kind = SeriesKind::Pie,
                           .inLegend = pie == 0};
        for (int type = 0; type < 4; ++type) {
            QString mark = PieMarkText(counts[pie][type] * 100.0 / sum);
            SeriesGetMarkText(mark);
            series.Append({double(type), double(counts[pie][type])},
                          {.label = QLatin1String(labels[type]), .color = colours[type], .mark = mark});
        }
        chart.series.push_back(series);
    }
    return chart;
}

// Blue, red, yellow, green or anything else: what a pixel of a pie chart shows.
int ColourClass(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (b > 180 && r < 90 && g < 90)
        return 1;
    if (r > 180 && g < 90 && b < 90)
        return 2;
    if (r > 180 && g > 180 && b < 90)
        return 3;
    if (g > 90 && r < 60 && b < 60)
        return 4;
    return 0;
}

// Share of the pixels coloured by a slice in one picture and not alike in the other.
double SliceMismatch(const QImage &a, const QImage &b)
{
    int sliced = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int ca = ColourClass(a.pixel(x, y)), cb = ColourClass(b.pixel(x, y));
            if (ca == 0 && cb == 0)
                continue;
            ++sliced;
            differing += ca != cb ? 1 : 0;
        }
    return sliced ? double(differing) / sliced : 1.0;
}

struct WindowCase {
    const char *file;
    QSize chart; // the pie chart's size on the screen
};

} // namespace

TEST(PrintedPie, IsTheChartAsShownScaledAsAWhole)
{
    const WindowCase cases[] = {{"pie-chart-maximised", QSize(1720, 835)}, {"pie-chart-default", QSize(590, 380)}};
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.file);
        const ChartDescription pies = SamplePies(c.chart.height());
        ReportInput input = SampleInput(0, 0);
        input.chart.sourceSize = QSizeF(c.chart);
        input.chart.paint = [pies](QPainter &painter, const QRectF &area) { RenderChart(pies, painter, area); };
        const ReportDocument doc = TFrmReport().BuildReport(QStringLiteral("Pie Chart"), ReportKind::PieChart, input);
        const ReportItem *printed = doc.Find(0, QStringLiteral("QRPieImage"));
        ASSERT_NE(printed, nullptr);

        // The shape of the screen's chart, on paper and in the picture.
        const double aspect = double(c.chart.width()) / c.chart.height();
        EXPECT_NEAR(printed->rect.width() / printed->rect.height(), aspect, 0.02);
        EXPECT_NEAR(double(printed->image.width()) / printed->image.height(), aspect, 0.01);
        EXPECT_LE(printed->rect.width(), 190.01);
        // Sharp on paper: about 300 dots an inch or more.
        EXPECT_GE(printed->image.width() / printed->rect.width(), 11.0);

        QImage screen(c.chart, QImage::Format_ARGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        RenderChart(pies, painter, QRectF(QPointF(0, 0), QSizeF(c.chart)));
        painter.end();
        const QImage back = printed->image.scaled(c.chart, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_LT(SliceMismatch(screen, back), 0.08) << c.file;

        const QString folder = BuildFolder("reports") + QLatin1Char('/') + QLatin1String(c.file);
        EXPECT_TRUE(RenderPageImage(doc.pages[0], 8).save(folder + QStringLiteral(".png")));
        EXPECT_TRUE(WriteReportPdf(doc, folder + QStringLiteral(".pdf")));
    }
}
