// The chart views over the chart fixture: a view shows its description's series, keeps the
// legend's hidden series across rebuilds, paints the same chart into any rectangle, and leaves a
// picture of each chart in build/screenshots for review.

#include "data/test_chart_fixture.h"

#include "data/average_chart_query.h"
#include "data/pie_chart_query.h"
#include "data/trend_chart_query.h"
#include "support/xvfb_display.h"
#include "widgets/chart_builder.h"
#include "widgets/chart_point_series_item.h"
#include "widgets/report_chart_view.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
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
    // Only every second pixel of every second row is read, so the count is about a quarter of the
    // inked area. A pixel counts when it is not fully transparent and any channel is below 240, so
    // near-white anti-aliasing is ignored.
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
    // Paints through RenderChart, the same path used for printed pages, onto a white ARGB image of
    // the given size; the painter is ended before the image is returned.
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
    // A fixed "now", so trend charts are the same on every run.
    const QDateTime now{QDate(2024, 4, 1), QTime(12, 0)};
};

TEST_F(ChartViewTest, LineChartCarriesEveryPointInOneSeriesEach)
{
    ReportChartView view(QStringLiteral("MCTrend"));
    view.SetDescription(BuildGlucoseTrend(Db(), March(), now, 500));
    QChart *chart = view.chart();
    // The trend has five series, the first an area series. Points of the third are drawn by a
    // separate ChartPointSeriesItem found by the series' object name; the fixture gives it 6
    // points, the first at 131.
    ASSERT_EQ(chart->series().size(), 5);
    EXPECT_NE(qobject_cast<QAreaSeries *>(chart->series()[0]), nullptr);
    auto *before = qobject_cast<QLineSeries *>(chart->series()[2]);
    ASSERT_NE(before, nullptr);
    const ChartPointSeriesItem *drawn = FindPointSeriesItem(*chart, before->objectName());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Points().size(), 6);
    EXPECT_EQ(drawn->Points()[0].y, 131);
    EXPECT_EQ(before->name(), "Before Meal");
}

TEST_F(ChartViewTest, SeriesHiddenFromTheLegendStayHiddenAcrossRebuilds)
{
    ReportChartView view(QStringLiteral("MCTrend"));
    view.SetDescription(BuildGlucoseTrend(Db(), March(), now, 500));
    QAbstractSeries *night = view.chart()->series()[4];
    const auto markers = view.chart()->legend()->markers(night);
    ASSERT_EQ(markers.size(), 1);
    // Emitting the legend marker's clicked signal hides series 4, named "Series3", while its
    // marker stays visible so it can be clicked again.
    emit markers[0]->clicked();
    EXPECT_FALSE(view.SeriesVisible("Series3"));
    EXPECT_FALSE(night->isVisible());
    EXPECT_TRUE(markers[0]->isVisible());

    // Rebuilding from another range keeps the hidden series hidden and the others visible.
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
    // Two bar sets; the fourth value of the second is 110 in the fixture's March data.
    EXPECT_EQ(bars->barSets()[1]->at(3), 110);

    ReportChartView pie(QStringLiteral("MCPieChart"));
    pie.SetDescription(BuildPieChart(Db(), March(), 500));
    // Eight pie series; the first holds 4 slices whose values sum to 11 readings.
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
        // An inked value of 0 means the picture must be entirely blank.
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
        // Saved whatever the checks found, so a failing picture can still be inspected.
        Save(image, QLatin1String(chart.name));
    }
    // A small rectangle, as on a printed page, still shows the chart.
    EXPECT_GT(InkedPixels(Paint(BuildAverageWeek(Db(), March(), 600), QSize(600, 360))), 1000);
}

// Patient 7: several hundred readings through March 2024 in every slot, before-meal values in
// 100..150, after-meal in 200..250 and night in 300..350, so that the series never cover each
// other's points.
class ManyPointsTest : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        int n = 0;
        for (int day = 1; day <= 31; ++day)
            for (int slot = 1; slot <= 8; ++slot) {
                // Slot 7 gives base 300, odd slots below 7 (1, 3, 5) give 100, and slots 2, 4, 6
                // and 8 give 200. (37 * n) % 51 adds 0..50, so each group stays inside its band.
                // For n = 0, slot 1, the reading is 100 at 02:00.
                const int base = slot == 7 ? 300 : slot % 2 == 1 && slot < 7 ? 100 : 200;
                Add(7, QDate(2024, 3, day), QTime(2 + 3 * (slot - 1), (7 * n) % 60), slot, base + (37 * n) % 51);
                ++n;
                // Slots 1 and 2 get a second reading, at 04:30 and 07:30, which makes ten readings
                // a day and 310 in the month.
                if (slot == 1 || slot == 2) {
                    Add(7, QDate(2024, 3, day), QTime(1 + 3 * slot, 30), slot, base + (13 * n) % 51);
                    ++n;
                }
            }
    }
    static ReportQueryContext Patient7()
    {
        ReportQueryContext context = March();
        context.patientId = 7;
        return context;
    }
    static bool Near(QRgb pixel, const QColor &color)
    {
        // Each channel within 39 of the colour, so anti-aliased edges of a point still match.
        return std::abs(qRed(pixel) - color.red()) < 40 && std::abs(qGreen(pixel) - color.green()) < 40 &&
               std::abs(qBlue(pixel) - color.blue()) < 40;
    }
    // Points of the series without a pixel of its colour within a pixel of where they stand.
    static int PointsNotDrawn(const QImage &image, QChart &chart, const ChartSeries &series)
    {
        // A series absent from the chart counts all its points as missing.
        QAbstractSeries *shown = nullptr;
        for (QAbstractSeries *s : chart.series())
            if (s->objectName() == series.name)
                shown = s;
        if (!shown)
            return int(series.points.size());
        int missing = 0;
        for (const ChartPoint &p : series.points) {
            // Each point is mapped through the chart to a pixel and searched for in the 3x3 block
            // around it. image.valid keeps points mapped at the border from reading outside the
            // image.
            const QPoint at = chart.mapToPosition(QPointF(p.x, p.y), shown).toPoint();
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = image.valid(at.x() + dx, at.y() + dy) &&
                            Near(image.pixel(at.x() + dx, at.y() + dy), series.color);
            missing += found ? 0 : 1;
        }
        return missing;
    }
    // Pixels of the colour inside the plot area.
    static int PixelsOf(const QImage &image, const QChart &chart, const QColor &color)
    {
        int count = 0;
        // Only the plot area is scanned, so a legend marker of the same colour does not count.
        const QRect plot = chart.plotArea().toRect();
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x)
                count += Near(image.pixel(x, y), color) ? 1 : 0;
        return count;
    }
};

TEST_F(ManyPointsTest, ChartsDrawEveryPointAndNoneOfAHiddenSeries)
{
    const struct {
        const char *name;
        bool trend;
        QSize size;
    } charts[] = {
        {"trend_many_800x600", true, QSize(800, 600)},
        {"trend_many_1920x1080", true, QSize(1920, 1080)},
        {"standard_day_many_800x600", false, QSize(800, 600)},
        {"standard_day_many_1920x1080", false, QSize(1920, 1080)},
    };
    for (const auto &c : charts) {
        SCOPED_TRACE(c.name);
        const ChartDescription description = c.trend ? BuildGlucoseTrend(Db(), Patient7(), now, c.size.height())
                                                     : BuildStandardDay(Db(), Patient7(), c.size.height());
        ReportChartView view(description.name);
        view.resize(c.size);
        view.SetDescription(description);
        view.show();
        QCoreApplication::processEvents();
        const QImage screen = view.grab().toImage();
        // The page and the pictures paint the same chart as the screen.
        const QImage rendered = Paint(view.Description(), c.size);
        Save(screen, QStringLiteral("chart_%1").arg(QLatin1String(c.name)));
        int pointSeries = 0;
        for (const ChartSeries &s : view.Description().series) {
            // Series without pointers draw no points and are skipped.
            if (s.pointer == PointerStyle::None)
                continue;
            ++pointSeries;
            SCOPED_TRACE(s.name.toStdString());
            EXPECT_GE(int(s.points.size()), 30);
            // Held once: the drawn points are the description's, and the legend entry has none.
            const ChartPointSeriesItem *drawn = FindPointSeriesItem(*view.chart(), s.name);
            ASSERT_NE(drawn, nullptr);
            // The drawing item holds the description's points themselves: equal data pointers show
            // that no copy was made.
            EXPECT_EQ(drawn->Points().constData(), s.points.constData());
            for (QAbstractSeries *entry : view.chart()->series()) {
                if (auto *line = qobject_cast<QLineSeries *>(entry); line && entry->objectName() == s.name) {
                    // The legend's line series of the same name carries no points, so nothing is
                    // drawn twice.
                    EXPECT_EQ(line->count(), 0);
                }
            }
            EXPECT_EQ(PointsNotDrawn(screen, *view.chart(), s), 0);
            EXPECT_EQ(PointsNotDrawn(rendered, *view.chart(), s), 0);
        }
        // Three point series in a trend, one in a standard day.
        EXPECT_EQ(pointSeries, c.trend ? 3 : 1);

        // Hidden from the legend, the before-meal points leave no red in the plot area.
        if (!c.trend)
            continue;
        const QColor red = view.Description().Find(QStringLiteral("Series1"))->color;
        // Red is first required to be present, so its absence after hiding shows the hiding
        // worked.
        EXPECT_GT(PixelsOf(screen, *view.chart(), red), 500);
        view.SetSeriesVisible(QStringLiteral("Series1"), false);
        QCoreApplication::processEvents();
        const QImage hidden = view.grab().toImage();
        Save(hidden, QStringLiteral("chart_%1_before_meal_hidden").arg(QLatin1String(c.name)));
        EXPECT_EQ(PixelsOf(hidden, *view.chart(), red), 0);
        EXPECT_EQ(PixelsOf(Paint(view.Description(), c.size), *view.chart(), red), 0);
        // Hiding one series leaves the after-meal points fully drawn.
        EXPECT_EQ(PointsNotDrawn(hidden, *view.chart(), *view.Description().Find(QStringLiteral("Series2"))), 0);
    }
}

int MonthNumber(const QDate &day)
{
    // Months since year zero, so differences cross year ends: December 2023 is 24288, January 2024
    // is 24289, a difference of 1.
    return day.year() * 12 + day.month();
}

// A step of 1, 2 or 5 times a power of ten.
bool IsRoundStep(double step)
{
    // Divides by the power of ten below the step; 200 gives factor 2 and passes, 250 gives 2.5 and
    // fails. The 1e-9 tolerance absorbs rounding in the division.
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
                // max over the interval is the number of label steps above 0; it must be between 2
                // and 13.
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
            // Date axes hold milliseconds since the epoch; time-of-day axes hold fractions of a
            // day, checked as whole hours via at * 24.
            const bool dates = c.description.bottom.kind == AxisKind::DateTime;
            std::vector<QDate> days;
            for (const QString &label : labels) {
                // A category's end value is the axis position its label stands at.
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
            // Starts at the third label to compare neighbouring gaps, so fewer than three labels
            // check no spacing.
            for (size_t i = 2; i < days.size(); ++i) {
                if (months)
                    EXPECT_EQ(MonthNumber(days[i - 1]) - MonthNumber(days[i - 2]),
                              MonthNumber(days[i]) - MonthNumber(days[i - 1]));
                else
                    EXPECT_EQ(days[i - 2].daysTo(days[i - 1]), days[i - 1].daysTo(days[i]));
            }
        }
        // Every chart has exactly one horizontal category axis.
        EXPECT_EQ(labelledAxes, 1);
    }
}

} // namespace
} // namespace vmk::test
