/*
 * Checks MeterReceiver as bytes are fed in. Lines are cut at CR, record separators (0x1E) are
 * counted and reported through the progress callback, and a line event is raised that
 * TakeLineEvent clears. StartReply resets counts for a new command, and a line grown past
 * kMaxLineBytes is dropped up to its end.
 */
#include "meters/meter_receiver.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

TEST(MeterReceiverTest, LineEndsSetTheEventAndSeparatorsCountOnceTheBufferIsLong)
{
    MeterReceiver r;
    r.SetDataCommand("&EZ");
    std::vector<std::pair<int32_t, int32_t>> progress;
    r.SetProgress([&](int32_t got, int32_t total) { progress.emplace_back(got, total); });
    EXPECT_EQ(r.Feed("&EZ 2\x1E"
                     "rec1\x1E"
                     "rec2\x1E\x06"
                     "1\r"),
              MeterReceiver::FeedResult::Ok);
    // The "2" after the data command is the total carried by every call. Three separators give
    // three calls, 0, 1 and 2, and a Received() of 3.
    EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(r.Received(), 3);
    // TakeLineEvent returns the event and clears it, so a second call gives false.
    EXPECT_TRUE(r.TakeLineEvent());
    EXPECT_FALSE(r.TakeLineEvent());

    // A new command: counts and the event go, the lines stay, but only new ones are its reply.
    r.StartReply();
    EXPECT_EQ(r.ReplyLine(), "");
    r.Feed("x\r");
    EXPECT_EQ(r.ReplyLine(), "x\r");
    r.StartReply();
    EXPECT_FALSE(r.LineEventSet());
    EXPECT_EQ(r.ReplyLine(), "");
    // Lines holds the whole reply line and "x\r"; StartReply clears neither.
    EXPECT_EQ(r.Lines().size(), 2u);
    EXPECT_EQ(r.AnnouncedTotal(), 0);
}

TEST(MeterReceiverTest, OverlongLineIsDroppedUpToItsEnd)
{
    MeterReceiver r;
    const std::string chunk(64 * 1024, 'x');
    MeterReceiver::FeedResult result = MeterReceiver::FeedResult::Ok;
    // 64 KiB chunks of 'x' with no CR are fed until more than kMaxLineBytes has gone in. Any one
    // Feed reporting Overflow is enough to pass.
    for (size_t sent = 0; sent <= MeterReceiver::kMaxLineBytes; sent += chunk.size())
        if (r.Feed(chunk) == MeterReceiver::FeedResult::Overflow)
            result = MeterReceiver::FeedResult::Overflow;
    EXPECT_EQ(result, MeterReceiver::FeedResult::Overflow);
    EXPECT_LE(r.RxBuffer().size(), MeterReceiver::kMaxLineBytes);
    // "tail\r" closes the dropped line and is discarded with it, so "next\r" is the only line
    // kept.
    r.Feed("tail\rnext\r");
    EXPECT_EQ(r.Lines(), std::vector<std::string>{"next\r"});
}

} // namespace
} // namespace vmk::test
