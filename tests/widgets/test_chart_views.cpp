// The chart views over the chart fixture: a view shows its description's series, keeps the
// legend's hidden series across rebuilds, paints the same chart into any rectangle, and leaves a
// picture of each chart in build/screenshots for review.

#include "data/test_chart_fixture.h"

#include "data/average_chart_query.h"
#include "data/pie_chart_query.h"
#include "data/trend_chart_query.h"
#include "support/xvfb_display.h"
#include "widgets/chart_builder.h"
#include "widgets/report_chart_view.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDir>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vmk::test {
namespace {

// Counts the pixels that are neither white nor transparent.
int InkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) > 0 && (qRed(p) < 240 || qGreen(p) < 240 || qBlue(p) < 240))
                ++inked;
        }
    return inked;
}

class ChartViewTest : public ChartFixture {
protected:
    QImage Paint(const ChartDescription &description, QSize size = QSize(1000, 560))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderChart(description, painter, QRectF(QPointF(0, 0), size));
        painter.end();
        return image;
    }
    void Save(const QImage &image, const QString &name)
    {
        EXPECT_TRUE(image.save(ScreenshotPath(name + QStringLiteral(".png"))));
    }
    const QDateTime now{QDate(2024, 4, 1), QTime(12, 0)};
};

TEST_F(ChartViewTest, LineChartCarriesEveryPointInOneSeriesEach)
{
    ReportChartView view(QStringLiteral("MCTrend"));
    view.SetDescription(BuildGlucoseTrend(Db(), March(), now, 500));
    QChart *chart = view.chart();
    ASSERT_EQ(chart->series().size(), 5);
    EXPECT_NE(qobject_cast<QAreaSeries *>(chart->series()[0]), nullptr);
    auto *before = qobject_cast<QLineSeries *>(chart->series()[2]);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->count(), 6);
    EXPECT_EQ(before->at(0).y(), 131);
    EXPECT_EQ(before->name(), "Before Meal");
}

TEST_F(ChartViewTest, SeriesHiddenFromTheLegendStayHiddenAcrossRebuilds)
{
    ReportChartView view(QStringLiteral("MCTrend"));
    view.SetDescription(BuildGlucoseTrend(Db(), March(), now, 500));
    QAbstractSeries *night = view.chart()->series()[4];
    const auto markers = view.chart()->legend()->markers(night);
    ASSERT_EQ(markers.size(), 1);
    emit markers[0]->clicked();
    EXPECT_FALSE(view.SeriesVisible("Series3"));
    EXPECT_FALSE(night->isVisible());
    EXPECT_TRUE(markers[0]->isVisible());

    view.SetDescription(BuildGlucoseTrend(Db(), AllReadings(), now, 500));
    EXPECT_FALSE(view.SeriesVisible("Series3"));
    EXPECT_FALSE(view.chart()->series()[4]->isVisible());
    EXPECT_TRUE(view.SeriesVisible("Series1"));
}

TEST_F(ChartViewTest, BarAndPieChartsTakeTheirValues)
{
    ReportChartView day(QStringLiteral("MCAverageDay"));
    day.SetDescription(BuildAverageDay(Db(), March()));
    auto *bars = qobject_cast<QBarSeries *>(day.chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[1]->at(3), 110);

    ReportChartView pie(QStringLiteral("MCPieChart"));
    pie.SetDescription(BuildPieChart(Db(), March(), 500));
    ASSERT_EQ(pie.chart()->series().size(), 8);
    auto *overall = qobject_cast<QPieSeries *>(pie.chart()->series()[0]);
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall->count(), 4);
    EXPECT_EQ(overall->sum(), 11);
}

TEST_F(ChartViewTest, PicturesOfTheFiveCharts)
{
    const struct {
        const char *name;
        ChartDescription description;
        int inked; // at least
    } charts[] = {
        {"chart_trend", BuildGlucoseTrend(Db(), March(), now, 560), 2000},
        {"chart_standard_day", BuildStandardDay(Db(), March(), 560), 2000},
        {"chart_pie", BuildPieChart(Db(), March(), 560), 2000},
        {"chart_average_day", BuildAverageDay(Db(), March()), 2000},
        {"chart_average_week", BuildAverageWeek(Db(), March(), 1000), 2000},
        {"chart_trend_mmol_empty", BuildGlucoseTrend(Db(), Empty(true), now, 560), 2000},
        // No readings: no titles, no slices, an empty legend.
        {"chart_pie_empty", BuildPieChart(Db(), Empty(), 560), 0},
    };
    for (const auto &chart : charts) {
        const QImage image = Paint(chart.description);
        if (chart.inked > 0)
            EXPECT_GT(InkedPixels(image), chart.inked) << chart.name;
        else
            EXPECT_EQ(InkedPixels(image), 0) << chart.name;
        Save(image, QLatin1String(chart.name));
    }
    // A small rectangle, as on a printed page, still shows the chart.
    EXPECT_GT(InkedPixels(Paint(BuildAverageWeek(Db(), March(), 600), QSize(600, 360))), 1000);
}

int MonthNumber(const QDate &day)
{
    return day.year() * 12 + day.month();
}

// A step of 1, 2 or 5 times a power of ten.
bool IsRoundStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double factor = step / power;
    return std::abs(factor - 1) < 1e-9 || std::abs(factor - 2) < 1e-9 || std::abs(factor - 5) < 1e-9;
}

TEST_F(ChartViewTest, AxisLabelsStandOnRoundValuesAndWholeDays)
{
    const struct {
        const char *name;
        ChartDescription description;
        QSize size;
    } charts[] = {
        {"trend", BuildGlucoseTrend(Db(), March(), now, 380), QSize(590, 380)},
        {"trend wide", BuildGlucoseTrend(Db(), March(), now, 800), QSize(1720, 800)},
        {"trend mmol/L", BuildGlucoseTrend(Db(), March(true), now, 380), QSize(590, 380)},
        {"trend of all readings", BuildGlucoseTrend(Db(), AllReadings(), now, 500), QSize(1000, 500)},
        {"trend without readings", BuildGlucoseTrend(Db(), Empty(true), now, 500), QSize(800, 500)},
        {"standard day", BuildStandardDay(Db(), March(), 380), QSize(590, 380)},
        {"standard day mmol/L", BuildStandardDay(Db(), March(true), 800), QSize(1720, 800)},
    };
    for (const auto &c : charts) {
        SCOPED_TRACE(c.name);
        ReportChartView view(c.description.name);
        view.resize(c.size);
        view.SetDescription(c.description);
        int labelledAxes = 0;
        for (QAbstractAxis *axis : view.chart()->axes()) {
            if (auto *values = qobject_cast<QValueAxis *>(axis); values && axis->orientation() == Qt::Vertical) {
                // Labels from 0 upwards every round step: 100, 200, ... or 2, 4, ...
                EXPECT_EQ(values->tickType(), QValueAxis::TicksDynamic);
                EXPECT_EQ(values->tickAnchor(), 0);
                EXPECT_TRUE(IsRoundStep(values->tickInterval())) << values->tickInterval();
                const double labels = values->max() / values->tickInterval();
                EXPECT_GE(labels, 2);
                EXPECT_LE(labels, 13);
            }
            auto *labelled = qobject_cast<QCategoryAxis *>(axis);
            if (!labelled || axis->orientation() != Qt::Horizontal)
                continue;
            ++labelledAxes;
            const QStringList labels = labelled->categoriesLabels();
            ASSERT_GE(labels.size(), 2);
            EXPECT_LE(labels.size(), 13);
            const bool dates = c.description.bottom.kind == AxisKind::DateTime;
            std::vector<QDate> days;
            for (const QString &label : labels) {
                const double at = labelled->endValue(label);
                EXPECT_GE(at, labelled->min());
                EXPECT_LE(at, labelled->max());
                if (!dates) {
                    // Whole hours of the day.
                    EXPECT_NEAR(at * 24, std::round(at * 24), 1e-9) << label.toStdString();
                    continue;
                }
                // Midnights, labelled with their date.
                const QDateTime tick = QDateTime::fromMSecsSinceEpoch(qint64(at));
                EXPECT_EQ(tick.time(), QTime(0, 0)) << label.toStdString();
                EXPECT_EQ(label, tick.date().toString(QStringLiteral("yyyy-MM-dd")));
                days.push_back(tick.date());
            }
            // The same number of days between neighbours, or first days of months the same
            // number of months apart.
            const bool months = std::all_of(days.begin(), days.end(), [](const QDate &d) { return d.day() == 1; });
            for (size_t i = 2; i < days.size(); ++i) {
                if (months)
                    EXPECT_EQ(MonthNumber(days[i - 1]) - MonthNumber(days[i - 2]),
                              MonthNumber(days[i]) - MonthNumber(days[i - 1]));
                else
                    EXPECT_EQ(days[i - 2].daysTo(days[i - 1]), days[i - 1].daysTo(days[i]));
            }
        }
        EXPECT_EQ(labelledAxes, 1);
    }
}

} // namespace
} // namespace vmk::test
