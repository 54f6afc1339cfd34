// The chart descriptions over the chart fixture: series values, axes and target band, for a
// small range, for all readings and for an empty range.

#include "test_chart_fixture.h"

#include "data/average_chart_query.h"
#include "data/pie_chart_query.h"
#include "data/trend_chart_query.h"

namespace vmk::test {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Keeps only each point's x and y, so points can be compared with a plain vector of pairs.
Points XY(const ChartSeries &series)
{
    Points points;
    for (const ChartPoint &p : series.points)
        points.emplace_back(p.x, p.y);
    return points;
}

// Milliseconds since the epoch for a local date and time, which is the trend chart's x unit.
double Ms(const QDate &date, const QTime &time = QTime(0, 0))
{
    return double(QDateTime(date, time).toMSecsSinceEpoch());
}

// The x of the standard day is the fraction of 24 hours. For example, 07:30 gives 450 / 1440 =
// 0.3125.
double DayFraction(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

class ChartQueryTest : public ChartFixture {
protected:
    // A fixed now makes the axis of an empty range reproducible.
    const QDateTime now{QDate(2024, 4, 1), QTime(12, 0)};
};

TEST_F(ChartQueryTest, TrendPutsAfterMealAndNightAtMidnight)
{
    const ChartDescription chart = BuildGlucoseTrend(Db(), March(), now, 500);
    // Series 0 is the target band, 1 the hypo line, 2 the odd slots 1, 3 and 5 at their times, 3
    // the even slots 2, 4 and 6 at the day's midnight, and 4 slot 7 at midnight. Slot 8's 150, the
    // status-2 400 and February's 250 appear in none of them.
    ASSERT_EQ(chart.series.size(), 5u);
    const QDate a(2024, 3, 4), b(2024, 3, 5), c(2024, 3, 10);
    EXPECT_EQ(XY(chart.series[2]), (Points{{Ms(a, QTime(7, 0)), 131},
                                           {Ms(a, QTime(7, 30)), 100},
                                           {Ms(a, QTime(12, 0)), 90},
                                           {Ms(b, QTime(7, 0)), 109},
                                           {Ms(b, QTime(18, 0)), 91},
                                           {Ms(c, QTime(8, 0)), 121}}));
    EXPECT_EQ(XY(chart.series[3]), (Points{{Ms(a), 200}, {Ms(b), 132}, {Ms(b), 54}}));
    EXPECT_EQ(XY(chart.series[4]), (Points{{Ms(a), 110}}));
    // The axis runs from the earliest x (03-04 00:00) minus 7 days to the latest x (03-10 08:00)
    // plus 7 days.
    EXPECT_EQ(chart.bottom.min, Ms(QDate(2024, 2, 26)));
    EXPECT_EQ(chart.bottom.max, Ms(QDate(2024, 3, 17), QTime(8, 0)));
    EXPECT_EQ(chart.left.min, 0);
    // The top is 200 + 100, the highest counted reading plus 100 mg/dL.
    EXPECT_EQ(chart.left.max, 300);
    ASSERT_TRUE(chart.band);
    EXPECT_EQ(chart.band->high, 131);
    EXPECT_EQ(chart.band->low, 110);
    EXPECT_EQ(chart.band->hypo, 90);
    // The band is a closed rectangle across the whole axis between high (131) and low (110).
    EXPECT_EQ(
        XY(chart.series[0]),
        (Points{{chart.bottom.min, 131}, {chart.bottom.max, 131}, {chart.bottom.max, 110}, {chart.bottom.min, 110}}));
    EXPECT_EQ(XY(chart.series[1]), (Points{{chart.bottom.min, 90}, {chart.bottom.max, 90}}));
    EXPECT_EQ(chart.series[2].pointerSize, 3);
    // The last argument switches the pointer size: 500 gives 3 and 501 gives 4.
    EXPECT_EQ(BuildGlucoseTrend(Db(), March(), now, 501).series[2].pointerSize, 4);
    // The points stay while the chart is shown: no spare room behind them.
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(chart.series[i].points.capacity(), chart.series[i].points.size()) << i;
}

TEST_F(ChartQueryTest, TrendInMmolPlotsOneDecimalAgainstTheExactBand)
{
    const ChartDescription chart = BuildGlucoseTrend(Db(), March(true), now, 500);
    // 131 / 18 = 7.277... is plotted as 7.3 and 200 / 18 = 11.11... as 11.1, while the band keeps
    // the exact 131 / 18. The mmol top is the highest plotted value plus 10.
    EXPECT_DOUBLE_EQ(chart.series[2].points[0].y, 7.3);
    EXPECT_DOUBLE_EQ(chart.series[3].points[0].y, 11.1);
    EXPECT_DOUBLE_EQ(chart.band->high, 131 / 18.0);
    EXPECT_DOUBLE_EQ(chart.left.max, 11.1 + 10);
}

TEST_F(ChartQueryTest, TrendOfAnEmptyRangeEndsNow)
{
    for (const bool mmol : {false, true}) {
        const ChartDescription chart = BuildGlucoseTrend(Db(), Empty(mmol), now, 500);
        for (size_t i = 2; i < 5; ++i)
            EXPECT_TRUE(chart.series[i].points.empty());
        // With no readings the axis covers the two weeks before now, and the top falls back to
        // high + 100 (231) or high + 10 in mmol.
        EXPECT_EQ(chart.bottom.min, double(now.addDays(-14).toMSecsSinceEpoch()));
        EXPECT_EQ(chart.bottom.max, double(now.toMSecsSinceEpoch()));
        EXPECT_DOUBLE_EQ(chart.left.max, mmol ? 131 / 18.0 + 10 : 231);
        EXPECT_EQ(chart.series[0].points.front().x, chart.bottom.min);
        EXPECT_EQ(chart.series[1].points.back().x, chart.bottom.max);
    }
}

TEST_F(ChartQueryTest, TrendOfAllReadingsSpansTheFirstToTheLast)
{
    const ChartDescription chart = BuildGlucoseTrend(Db(), AllReadings(), now, 500);
    // February's 08:00 reading minus 7 days; the top is 250 + 100, because the status-2 400 is not
    // counted.
    EXPECT_EQ(chart.bottom.min, Ms(QDate(2024, 1, 25), QTime(8, 0)));
    EXPECT_EQ(chart.left.max, 350);
}

TEST_F(ChartQueryTest, StandardDayPlotsEveryCountedReadingAtItsTime)
{
    const ChartDescription chart = BuildStandardDay(Db(), March(), 500);
    ASSERT_EQ(chart.series.size(), 3u);
    // Every counted reading in the range is sorted by time of day, including slot 8's 03:00
    // reading and the night reading, but not the status-2 400 or February's 250.
    EXPECT_EQ(XY(chart.series[2]), (Points{{DayFraction(3, 0), 150},
                                           {DayFraction(7, 0), 109},
                                           {DayFraction(7, 0), 131},
                                           {DayFraction(7, 30), 100},
                                           {DayFraction(8, 0), 121},
                                           {DayFraction(9, 0), 200},
                                           {DayFraction(12, 0), 90},
                                           {DayFraction(13, 0), 132},
                                           {DayFraction(18, 0), 91},
                                           {DayFraction(20, 0), 54},
                                           {DayFraction(23, 30), 110}}));
    EXPECT_EQ(chart.bottom.min, 0);
    EXPECT_EQ(chart.bottom.max, 1);
    // One grid step per hour of the day.
    EXPECT_DOUBLE_EQ(chart.bottom.step, 1.0 / 24);
    EXPECT_EQ(chart.left.max, 300);
    EXPECT_EQ(XY(chart.series[0]), (Points{{0, 131}, {1, 131}, {1, 110}, {0, 110}}));
    // The points stay while the chart is shown: no spare room behind them.
    EXPECT_EQ(chart.series[2].points.capacity(), chart.series[2].points.size());

    const ChartDescription empty = BuildStandardDay(Db(), Empty(true), 600);
    EXPECT_TRUE(empty.series[2].points.empty());
    EXPECT_DOUBLE_EQ(empty.left.max, 131 / 18.0 + 10);
    // The hypo line in mmol is 90 / 18 = 5.
    EXPECT_EQ(XY(empty.series[1]), (Points{{0, 5}, {1, 5}}));
    EXPECT_EQ(empty.series[2].pointerSize, 4);
}

TEST_F(ChartQueryTest, PieCountsFourRangesPerSlot)
{
    // Rows are above, below, within and hypo; columns are overall and then slots 1 to 7. Slot 8's
    // 150 counts only in the overall column, so the totals are 3 + 3 + 3 + 2 = 11.
    const PieCounts expected{{{3, 0, 1, 0, 1, 0, 0, 0},   // above 131: 200, 132, and slot 8's 150
                              {3, 2, 0, 0, 0, 1, 0, 0},   // below: 100, 109, 91
                              {3, 2, 0, 0, 0, 0, 0, 1},   // within, bounds included: 131, 121, 110
                              {2, 0, 0, 1, 0, 0, 1, 0}}}; // hypo, 90 included: 90, 54
    EXPECT_EQ(QueryPieCounts(Db(), March()), expected);
    // The unit does not change the counts.
    EXPECT_EQ(QueryPieCounts(Db(), March(true)), expected);
    EXPECT_EQ(QueryPieCounts(Db(), Empty()), PieCounts{});
    // February's 250 adds a fourth reading above target.
    EXPECT_EQ(QueryPieCounts(Db(), AllReadings())[0][0], 4);
}

TEST_F(ChartQueryTest, PieSlicesTitlesAndMarks)
{
    const ChartDescription chart = BuildPieChart(Db(), March(), 500);
    ASSERT_EQ(chart.series.size(), 8u);
    // The counts in the titles are 11 overall, 4 in slot 1 (131, 100, 109, 121) and 1 in slot 7
    // (110).
    EXPECT_EQ(chart.series[0].title, "Overall Totals (11)");
    EXPECT_EQ(chart.series[1].title, "Before Breakfast (4)");
    EXPECT_EQ(chart.series[7].title, "Night (1)");
    QStringList marks;
    for (const ChartPointText &t : chart.series[0].texts)
        marks << t.mark;
    // 3 / 11 = 27.27% shows as 27.3 % and 2 / 11 = 18.18% as 18.2 %. Slot 1's split of 0, 2, 2 and
    // 0 hides its zero marks.
    EXPECT_EQ(marks, (QStringList{"27.3 %", "27.3 %", "27.3 %", "18.2 %"}));
    marks.clear();
    for (const ChartPointText &t : chart.series[1].texts)
        marks << t.mark;
    EXPECT_EQ(marks, (QStringList{"", "50 %", "50 %", ""}));
    EXPECT_EQ(chart.series[7].texts[2].mark, "100 %");
    EXPECT_EQ(chart.series[0].texts[0].label, "Above Target");
    EXPECT_EQ(chart.series[0].texts[0].color, QColor(0, 0, 255));
    // The radius and mark font size follow the last argument: 500 gives 41 and 5, and 600 gives 60
    // and 6.
    EXPECT_EQ(chart.pieRadius, 41);
    EXPECT_EQ(chart.markFontSize, 5);

    const ChartDescription empty = BuildPieChart(Db(), Empty(), 600);
    for (const ChartSeries &pie : empty.series) {
        EXPECT_TRUE(pie.points.empty());
        EXPECT_TRUE(pie.title.endsWith(" (0)"));
    }
    EXPECT_EQ(empty.pieRadius, 60);
    EXPECT_EQ(empty.markFontSize, 6);
}

TEST(MarkTextTest, ZeroMarksAreHiddenWhateverTheSeparatorAndBlanks)
{
    const std::pair<const char *, const char *> cases[] = {{"0 %", ""},          {"0,0 %", ""},  {"0.0 %", ""},
                                                           {" 0 % ", ""},        {"0", ""},      {"0,5 %", "0,5 %"},
                                                           {"27.3 %", "27.3 %"}, {"121", "121"}, {"abc", "abc"}};
    for (const auto &[in, out] : cases) {
        QString text = QLatin1String(in);
        // Any text that reads as zero becomes empty, whatever its decimal separator or surrounding
        // blanks. Non-zero and non-numeric texts stay as they are.
        SeriesGetMarkText(text);
        EXPECT_EQ(text, QLatin1String(out)) << in;
    }
    // 33.33... is shown with one decimal and the given separator.
    EXPECT_EQ(PieMarkText(100.0 / 3, QLatin1Char(',')), "33,3 %");
}

Points Bars(const ChartSeries &series)
{
    return XY(series);
}

TEST_F(ChartQueryTest, AverageDayBarsAndAxis)
{
    const ChartDescription chart = BuildAverageDay(Db(), March());
    ASSERT_EQ(chart.series.size(), 2u);
    // Before-meal bars: slot 1 is (131 + 100 + 109 + 121) / 4 = 115.25, shown as 115, then slots 3
    // and 5. The night bar of this series is 0.
    EXPECT_EQ(Bars(chart.series[0]), (Points{{0.5, 115}, {1.5, 90}, {2.5, 91}, {3.5, 0}}));
    EXPECT_EQ(Bars(chart.series[1]), (Points{{0.5, 200}, {1.5, 132}, {2.5, 54}, {3.5, 110}}));
    // A zero bar gets white and no mark.
    EXPECT_EQ(chart.series[0].texts[3].color, QColor(Qt::white));
    EXPECT_TRUE(chart.series[0].texts[3].mark.isEmpty());
    EXPECT_EQ(chart.series[1].texts[3].label, "Night");
    EXPECT_EQ(chart.series[1].texts[3].mark, "110");
    EXPECT_EQ(chart.left.max, 300);
    EXPECT_EQ(chart.bottom.max, 4);

    const ChartDescription mmol = BuildAverageDay(Db(), March(true));
    // In mmol, 115.25 / 18 = 6.40 and 132 / 18 = 7.33, which round to 6.4 and 7.3.
    EXPECT_EQ(Bars(mmol.series[0]), (Points{{0.5, 6.4}, {1.5, 5.0}, {2.5, 5.1}, {3.5, 0}}));
    EXPECT_EQ(Bars(mmol.series[1]), (Points{{0.5, 11.1}, {1.5, 7.3}, {2.5, 3.0}, {3.5, 6.1}}));
    // The top uses the exact 200 / 18, not the rounded 11.1 bar.
    EXPECT_DOUBLE_EQ(mmol.left.max, 200 / 18.0 + 10);
    EXPECT_EQ(mmol.left.step, 5);

    const ChartDescription empty = BuildAverageDay(Db(), Empty());
    for (const ChartSeries &series : empty.series)
        for (qsizetype i = 0; i < series.points.size(); ++i) {
            EXPECT_EQ(series.points[i].y, 0);
            EXPECT_TRUE(series.Text(i).mark.isEmpty());
        }
    // An empty range falls back to high + 100 = 231.
    EXPECT_EQ(empty.left.max, 231);
}

TEST_F(ChartQueryTest, AverageWeekLeavesNightOut)
{
    const ChartDescription chart = BuildAverageWeek(Db(), March(), 799);
    // Sunday 121 before; Monday (131 + 100 + 90) / 3 and 200; Tuesday (109 + 91) / 2 and
    // (132 + 54) / 2; the night 110 and slot 8's 150 take no part.
    EXPECT_EQ(Bars(chart.series[0]),
              (Points{{0.5, 121}, {1.5, 107}, {2.5, 100}, {3.5, 0}, {4.5, 0}, {5.5, 0}, {6.5, 0}}));
    EXPECT_EQ(Bars(chart.series[1]), (Points{{0.5, 0}, {1.5, 200}, {2.5, 93}, {3.5, 0}, {4.5, 0}, {5.5, 0}, {6.5, 0}}));
    // A zero bar carries no mark.
    EXPECT_TRUE(chart.series[1].texts[0].mark.isEmpty());
    EXPECT_EQ(chart.series[0].texts[0].label, "Sunday");
    EXPECT_EQ(chart.bottom.labelAngle, 45);
    EXPECT_EQ(chart.left.max, 300);
    // A width of 799 tilts the day labels by 45 degrees; at 800 they stay level.
    EXPECT_EQ(BuildAverageWeek(Db(), March(), 800).bottom.labelAngle, 0);
    EXPECT_EQ(BuildAverageWeek(Db(), Empty(true), 800).left.max, 131 / 18.0 + 10);
}

TEST(RoundToUnitTest, HalvesUpInBothUnits)
{
    ReportQueryContext mg, mmol;
    mmol.mmol = true;
    // Halves round up, both to whole mg/dL and to one mmol/L decimal, where 6.25 becomes 6.3.
    EXPECT_EQ(RoundToUnit(120.5, mg), 121);
    EXPECT_EQ(RoundToUnit(120.4, mg), 120);
    EXPECT_DOUBLE_EQ(RoundToUnit(6.25, mmol), 6.3);
    EXPECT_DOUBLE_EQ(RoundToUnit(6.24, mmol), 6.2);
}

} // namespace
} // namespace vmk::test
