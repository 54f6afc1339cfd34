// The log book's rows and the statistics over the chart fixture, in both units.

#include "test_chart_fixture.h"

#include "core/number_routines.h"
#include "data/glucose.h"
#include "data/log_book_query.h"
#include "data/log_book_stats.h"
#include "data/report_query_context.h"

namespace vmk::test {
namespace {

// Rows opens the log book query with a context and a decimal separator, then joins each row's
// cells with "|". Whole tables can then be compared as one list.
class LogBookTest : public ChartFixture {
protected:
    // One text per row: date, the seven slot texts ("" for none), the total.
    QStringList Rows(const ReportQueryContext &context, QChar separator = QLatin1Char('.'))
    {
        Dataset &q = dm->QryLogBook;
        OpenLogBook(q, context, separator);
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells{q.FieldByName("fDate").AsString()};
            for (const char *name : kLogBookSlotNames)
                cells << q.FieldByName(name).AsString();
            cells << q.FieldByName(kLogBookTotalField).AsString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

TEST_F(LogBookTest, RowsHoldTheDayMaximaPerSlotAndTheDayCount)
{
    // Each slot shows the day's maximum as a whole number, and the last column counts the day's
    // readings. On 2024-03-04 that is six readings, though only four slots show a maximum.
    EXPECT_EQ(Rows(March()), (QStringList{"2024-03-04|131|200|90||||110|6", "2024-03-05|109|||132|91|54||4",
                                          "2024-03-10|121|||||||1"}));
    // In mmol/L the same maxima are divided by 18 and shown with one decimal: 131 / 18 = 7.28
    // shows as 7.3.
    EXPECT_EQ(Rows(March(true)), (QStringList{"2024-03-04|7.3|11.1|5.0||||6.1|6", "2024-03-05|6.1|||7.3|5.1|3.0||4",
                                              "2024-03-10|6.7|||||||1"}));
    // The separator changes only the decimal sign of the shown text.
    EXPECT_EQ(Rows(March(true), QLatin1Char(',')).first(), "2024-03-04|7,3|11,1|5,0||||6,1|6");
}

TEST_F(LogBookTest, AllReadingsHaveNoDateConditionAndAnEmptyRangeNoRows)
{
    // With no date condition, the February reading joins the three March days and sorts first.
    const QStringList all = Rows(AllReadings());
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.first(), "2024-02-01|250|||||||1");
    EXPECT_TRUE(Rows(Empty()).isEmpty());
}

TEST_F(LogBookTest, HiddenMaximaAreUnformatted)
{
    Dataset &q = dm->QryLogBook;
    OpenLogBook(q, March(true), QLatin1Char('.'));
    q.First();
    // The hidden maximum keeps the unrounded 131 / 18 while the cell shows 7.3. Slot 4 has no
    // reading that day, so its maximum is null.
    EXPECT_NEAR(q.FieldByName(LogBookMaxField(1)).AsFloat(), 131 / 18.0, 1e-9);
    EXPECT_TRUE(q.FieldByName(LogBookMaxField(4)).IsNull());
}

TEST_F(LogBookTest, ColourAtEachTargetInBothUnits)
{
    struct Case {
        int reading;
        TargetResult expected;
    };
    // The pairs straddle the March targets: 131 is within and 132 above, 110 within and 109 below,
    // 91 below and 90 hypo.
    const Case cases[] = {{131, TargetResult::Within}, {132, TargetResult::Above}, {110, TargetResult::Within},
                          {109, TargetResult::Below},  {91, TargetResult::Below},  {90, TargetResult::Hypo},
                          {54, TargetResult::Hypo}};
    for (const bool mmol : {false, true}) {
        for (const Case &c : cases) {
            // The mmol value is the unrounded reading / 18, so each pair must fall the same way in
            // both units.
            const double value = mmol ? c.reading / 18.0 : c.reading;
            EXPECT_EQ(ResultOfValue(value, March(mmol)), c.expected) << c.reading << (mmol ? " mmol/L" : " mg/dL");
        }
    }
    // The shown text 7.3 would lie above the 7.278 threshold; the colour follows the reading.
    EXPECT_EQ(ResultOfValue(7.3, March(true)), TargetResult::Above);
}

// Stats rows are counts, averages, in-target counts and percentages. Columns 0 to 6 are the seven
// slots and column 7 is the total.
void ExpectStats(const TLogBookStats &stats, const std::array<std::array<double, 8>, 4> &expected)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            EXPECT_NEAR(stats[row][column], expected[row][column], 1e-4) << "row " << row << " column " << column;
}

TEST_F(LogBookTest, StatisticsPerSlotAndTotalInMgdl)
{
    // The table is zeroed before the call.
    TLogBookStats stats{};
    CalcLogBookStats(Db(), March(), SlotSwitches, stats);
    // Slot 1: 131, 100, 109, 121 average 115.25 shown 115; the total weighs the shown averages
    // (1137 / 10), not the readings (1138 / 10); slot 8's 150 and the status-2 reading stay out.
    ExpectStats(stats, {{{4, 1, 1, 1, 1, 1, 1, 10},
                         {115, 200, 90, 132, 91, 54, 110, 113.7},
                         {2, 0, 0, 0, 0, 0, 1, 3},
                         {50, 0, 0, 0, 0, 0, 100, 30}}});
    // Footer rows are 0 count, 1 average and 2 the in-target percentage taken from stats row 3.
    // Columns count from 1, so column 8 reads the total: 113.7 rounds to 114.
    EXPECT_EQ(LogBookFooterText(stats, 1, 8, false), "114");
    EXPECT_EQ(LogBookFooterText(stats, 2, 8, false), "30.0%");
    EXPECT_EQ(LogBookFooterText(stats, 2, 2, false), "0.0%");
    EXPECT_EQ(LogBookFooterText(stats, 0, 1, false), "4");
}

TEST_F(LogBookTest, StatisticsInMmolCountTheSameReadingsInTarget)
{
    TLogBookStats stats{};
    CalcLogBookStats(Db(), March(true), SlotSwitches, stats);
    ExpectStats(stats, {{{4, 1, 1, 1, 1, 1, 1, 10},
                         {6.4, 11.1, 5.0, 7.3, 5.1, 3.0, 6.1, 6.32},
                         {2, 0, 0, 0, 0, 0, 1, 3},
                         {50, 0, 0, 0, 0, 0, 100, 30}}});
    // The mmol total also weighs the shown averages: 6.4 × 4 plus the six one-reading slots gives
    // 63.2, and 63.2 / 10 = 6.32.
    EXPECT_EQ(LogBookFooterText(stats, 1, 1, true), "6.4");
    EXPECT_EQ(LogBookFooterText(stats, 1, 8, true, QLatin1Char(',')), "6,3");
}

TEST_F(LogBookTest, SwitchedOffSlotsAddNothing)
{
    TLogBookStats stats{};
    // Switching off slots 1, 3 and 5 zeroes their columns, and the total keeps four readings: (200
    // + 132 + 54 + 110) / 4 = 124.
    CalcLogBookStats(Db(), March(), TSlotSwitches{0, 1, 0, 1, 0, 1, 1}, stats);
    ExpectStats(stats, {{{0, 1, 0, 1, 0, 1, 1, 4},
                         {0, 200, 0, 132, 0, 54, 110, 124},
                         {0, 0, 0, 0, 0, 0, 1, 1},
                         {0, 0, 0, 0, 0, 0, 100, 25}}});
}

TEST_F(LogBookTest, EmptyRangeGivesZerosAndDashes)
{
    TLogBookStats stats{};
    // A stale value planted before the call must be cleared, not added to.
    stats[0][0] = 99;
    CalcLogBookStats(Db(), Empty(), SlotSwitches, stats);
    ExpectStats(stats, {});
    for (int column = 1; column <= 8; ++column) {
        EXPECT_EQ(LogBookFooterText(stats, 0, column, false), "0");
        // With no readings the average and percentage footers show "- -", while the count shows 0.
        EXPECT_EQ(LogBookFooterText(stats, 1, column, false), "- -");
        EXPECT_EQ(LogBookFooterText(stats, 2, column, false), "- -");
    }
}

TEST_F(LogBookTest, AllReadingsIncludeTheEarlierMonth)
{
    TLogBookStats stats{};
    CalcLogBookStats(Db(), AllReadings(), SlotSwitches, stats);
    // Without a date condition slot 1 gains the February 250.
    EXPECT_EQ(stats[0][0], 5);
    EXPECT_NEAR(stats[1][0], 142, 1e-4); // (461 + 250) / 5 = 142.2
}

// Each calculation follows every change of what the statistics come from: a reading written
// meanwhile, another unit, other switches; and a stats table changed elsewhere is made anew.
TEST_F(LogBookTest, TheStatisticsFollowEveryChange)
{
    TLogBookStats stats{};
    // Each call recomputes from the database into the same table.
    const auto calculate = [this](const ReportQueryContext &context, const TSlotSwitches &switches,
                                  TLogBookStats &into) { CalcLogBookStats(Db(), context, switches, into); };
    calculate(March(), SlotSwitches, stats);
    EXPECT_EQ(stats[0][7], 10);
    stats[0][7] = 99; // the shared table written by another calculation
    // The recomputation overwrites the planted 99.
    calculate(March(), SlotSwitches, stats);
    EXPECT_EQ(stats[0][7], 10);

    // The added 150 on 2024-03-20 falls in March and in slot 1, so slot 1 and the total each gain
    // one.
    Add(5, QDate(2024, 3, 20), QTime(7, 0), 1, 150);
    calculate(March(), SlotSwitches, stats);
    EXPECT_EQ(stats[0][0], 5);
    EXPECT_EQ(stats[0][7], 11);

    // With slots 1, 3 and 5 off, the new slot-1 reading drops out of the total too.
    calculate(March(), TSlotSwitches{0, 1, 0, 1, 0, 1, 1}, stats);
    EXPECT_EQ(stats[0][7], 4);
    calculate(March(true), SlotSwitches, stats);
    EXPECT_NEAR(stats[1][0], 6.8, 1e-4); // (131 + 100 + 109 + 121 + 150) / 5 mg/dL in mmol/L
}

TEST(RoundHalfUpTest, HalvesGoUp)
{
    // Halves go up here, so 6.25 becomes 6.3, unlike the half-to-even rounding of target
    // thresholds.
    EXPECT_EQ(RoundHalfUp(120.5, 0), 121);
    EXPECT_EQ(RoundHalfUp(120.4, 0), 120);
    EXPECT_DOUBLE_EQ(RoundHalfUp(6.25, 1), 6.3);
    EXPECT_DOUBLE_EQ(RoundHalfUp(6.24, 1), 6.2);
    EXPECT_EQ(FormatRounded(6.25, 1, QLatin1Char(',')), "6,3");
}

} // namespace
} // namespace vmk::test
