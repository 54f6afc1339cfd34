#include "data/time_slots.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vmk;

namespace {

// One click of a slot's arrow as the patient page does it: move the start, then push.
void Press(SlotHours &starts, int k, bool down, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        if (down)
            PrevHour(starts[k]);
        else
            NextHour(starts[k]);
        PushNeighbourSlots(starts, k, down);
    }
}

// The slot each hour of the day falls in, from midnight.
std::vector<int> SlotsOfTheDay(const SlotHours &starts)
{
    const SlotHours ends = SlotEnds(starts);
    std::vector<int> hourSlots;
    for (int h = 0; h < 24; ++h)
        hourSlots.push_back(SlotOfHour(h, starts, ends));
    return hourSlots;
}

} // namespace

TEST(TimeSlots, DefaultHoursClassifyEveryHourOfTheDay)
{
    EXPECT_EQ(SlotEnds(kDefaultSlotStarts), (SlotHours{8, 10, 12, 15, 18, 21, 5}));
    EXPECT_EQ(SlotsOfTheDay(kDefaultSlotStarts),
              (std::vector<int>{7, 7, 7, 7, 7, 7, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7}));
}

TEST(TimeSlots, ShiftedSlotsClassifyEveryHourOfTheDay)
{
    // Night moved to 6 pushes Before Breakfast to 7: Night covers only 6, and 22 to 5 falls to
    // After Dinner.
    SlotHours starts = kDefaultSlotStarts;
    Press(starts, 6, false, 8);
    EXPECT_EQ(starts, (SlotHours{7, 9, 11, 13, 16, 19, 6}));
    EXPECT_EQ(SlotEnds(starts), (SlotHours{8, 10, 12, 15, 18, 5, 6}));
    EXPECT_EQ(SlotsOfTheDay(starts),
              (std::vector<int>{6, 6, 6, 6, 6, 6, 7, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6, 6}));
}

TEST(TimeSlots, StartsOutOfCyclicOrderLeaveHoursWithoutSlot)
{
    const SlotHours starts = {6, 9, 11, 13, 16, 19, 3};
    const SlotHours ends = SlotEnds(starts); // Night runs 3 to 5, After Dinner 19 to 2
    EXPECT_EQ(SlotOfHour(4, starts, ends), 7);
    const SlotHours reversed = {9, 6, 11, 13, 16, 19, 22};
    const SlotHours reversedEnds = SlotEnds(reversed); // Before Breakfast 9 to 5 wraps
    EXPECT_EQ(SlotOfHour(7, reversed, reversedEnds), 2);
    const SlotHours gap = {6, 9, 11, 13, 16, 19, 22};
    const SlotHours badEnds = {7, 10, 12, 15, 18, 21, 5}; // 8 is in no slot
    EXPECT_EQ(SlotOfHour(8, gap, badEnds), kNoSlot);
}

TEST(TimeSlots, NightUpArrowWrapsAndThenPushesBeforeBreakfast)
{
    SlotHours starts = kDefaultSlotStarts;
    Press(starts, 6, false, 2);
    EXPECT_EQ(starts[6], 0);
    EXPECT_EQ(starts[0], 6);
    Press(starts, 6, false, 6);
    EXPECT_EQ(starts[6], 6);
    EXPECT_EQ(starts[0], 7);
    EXPECT_EQ(SlotEndText(SlotEnds(starts)[0]), QStringLiteral("8:59"));
    EXPECT_EQ(SlotEndText(SlotEnds(starts)[6]), QStringLiteral("6:59"));
}

TEST(TimeSlots, DownArrowPushesEarlierNeighbours)
{
    SlotHours starts = kDefaultSlotStarts;
    Press(starts, 1, true, 3);
    EXPECT_EQ(starts, (SlotHours{5, 6, 11, 13, 16, 19, 22}));
    EXPECT_EQ(SlotEndText(SlotEnds(starts)[6]), QStringLiteral("4:59"));

    // A chain: Before Dinner from 16 down to 11 takes After Lunch, Before Lunch and After
    // Breakfast along, one hour apart, and stops before Before Breakfast.
    starts = kDefaultSlotStarts;
    Press(starts, 4, true, 5);
    EXPECT_EQ(starts, (SlotHours{6, 8, 9, 10, 11, 19, 22}));
}

TEST(TimeSlots, MovingAwayNeverPullsANeighbour)
{
    SlotHours starts = kDefaultSlotStarts;
    Press(starts, 2, true);
    EXPECT_EQ(starts, (SlotHours{6, 9, 10, 13, 16, 19, 22}));
    Press(starts, 2, false, 2);
    EXPECT_EQ(starts, (SlotHours{6, 9, 12, 13, 16, 19, 22}));
}

TEST(TimeSlots, EqualStartsPushForwardAcrossMidnightButBackwardOnlyWithoutCrossingIt)
{
    // Forward: a neighbour up to 11 hours behind the moved start is pushed, also across midnight
    // (cur 1, next 20: 1 - 20 = -19 < -12).
    SlotHours forward = {20, 20, 9, 13, 16, 19, 1};
    PushNeighbourSlots(forward, 6, false);
    EXPECT_EQ(forward[0], 21);
    EXPECT_EQ(forward[1], 21);
    EXPECT_EQ(forward[2], 9); // 12 hours behind 21
    // 12 hours behind across midnight is not reached either.
    SlotHours twelve = {13, 14, 15, 16, 17, 18, 1};
    PushNeighbourSlots(twelve, 6, false);
    EXPECT_EQ(twelve[0], 13);

    // Backward: a neighbour 0 to 11 hours after the moved start is pushed back.
    SlotHours backward = {6, 9, 11, 13, 16, 19, 22};
    backward[3] = 8;
    PushNeighbourSlots(backward, 3, true);
    EXPECT_EQ(backward, (SlotHours{6, 9, 10, 8, 16, 19, 22}));
    // Across midnight nothing moves: start 23 behind the moved start 1 gives a negative distance.
    SlotHours noWrap = {1, 9, 11, 13, 16, 19, 23};
    PushNeighbourSlots(noWrap, 0, true);
    EXPECT_EQ(noWrap[6], 23);
}

TEST(TimeSlots, SlotTexts)
{
    EXPECT_EQ(SlotStartText(6), QStringLiteral("6:00"));
    EXPECT_EQ(SlotEndText(23), QStringLiteral("23:59"));
    EXPECT_EQ(SlotHour(QStringLiteral("6:00")), 6);
    EXPECT_EQ(SlotHour(QStringLiteral("23:00")), 23);
    EXPECT_EQ(HourBeforeColon(QStringLiteral("8:59")), 8);
    EXPECT_EQ(HourBeforeColon(QStringLiteral("15:59")), 15);
    for (const char *bad : {"", ":00", "ab:00", " 6:00", "00"}) {
        EXPECT_THROW(SlotHour(QString::fromLatin1(bad)), SlotTextError) << bad;
        EXPECT_EQ(SlotHourOrZero(QString::fromLatin1(bad)), 0) << bad;
    }
    for (const char *bad : {"", "859", ":59", "x:59"})
        EXPECT_THROW(HourBeforeColon(QString::fromLatin1(bad)), SlotTextError) << bad;
}

TEST(TimeSlots, HourStepsWrapAroundTheDay)
{
    int h = 23;
    EXPECT_EQ(NextHour(h), 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(PrevHour(h), 23);
    h = 10;
    EXPECT_EQ(NextHour(h), 11);
    EXPECT_EQ(PrevHour(h), 10);
}
