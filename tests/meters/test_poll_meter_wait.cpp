// The libraries' wait: poll() on the port, with the port's bytes handled inside the wait.

#include "meters/meter_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vmk::test {
namespace {

// A port (a pipe) whose receive event completes a line, optionally taking its time about it.
class PipeSubject : public WaitSubject {
public:
    PipeSubject()
    {
        if (pipe(fds_) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~PipeSubject() override
    {
        for (const int fd : fds_)
            if (fd >= 0)
                close(fd);
    }
    PipeSubject(const PipeSubject &) = delete;
    PipeSubject &operator=(const PipeSubject &) = delete;

    bool Send() { return write(fds_[1], "\r", 1) == 1; }

    int ReceiveFd() const override { return fds_[0]; }
    ReceiveResult ReceiveNow() override
    {
        char c = 0;
        if (read(fds_[0], &c, 1) == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(handlingMs));
            if (activity)
                *activity = true;
            event = true;
        }
        return ReceiveResult::Ok;
    }
    bool LineEventSet() const override { return event; }
    bool TakeLineEvent() override { return std::exchange(event, false); }

    bool event = false;
    int handlingMs = 0;
    bool *activity = nullptr;

private:
    int fds_[2] = {-1, -1};
};

TEST(PollMeterWaitTest, LineWithinTheTimeOrNone)
{
    PollMeterWait wait;
    PipeSubject subject;
    EXPECT_EQ(wait.WaitWithMessages(subject, 30), WAIT_TIMEOUT);

    ASSERT_TRUE(subject.Send());
    EXPECT_EQ(wait.WaitWithMessages(subject, 0), WAIT_TIMEOUT); // no time: nothing is read
    EXPECT_EQ(wait.WaitWithMessages(subject, 20000), WAIT_OBJECT_0);
    EXPECT_FALSE(subject.event); // auto-reset
}

// Handling the bytes outlasts the wait: the wait ends as a time-out, with the line event left
// set, so that the next wait returns at once. Activity seen only after the time ran out does
// not extend it.
TEST(PollMeterWaitTest, LineHandledAfterTheDeadlineEndsTheWaitAsATimeOut)
{
    for (const bool withActivity : {false, true}) {
        SCOPED_TRACE(withActivity ? "WaitWithActivity" : "WaitWithMessages");
        PollMeterWait wait;
        PipeSubject subject;
        bool activity = false;
        subject.activity = &activity;
        subject.handlingMs = 200;
        ASSERT_TRUE(subject.Send());
        const int result =
            withActivity ? wait.WaitWithActivity(subject, 50, activity) : wait.WaitWithMessages(subject, 50);
        EXPECT_EQ(result, WAIT_TIMEOUT);
        EXPECT_TRUE(subject.event);
        EXPECT_EQ(wait.WaitWithMessages(subject, 20000), WAIT_OBJECT_0);
    }
}

} // namespace
} // namespace vmk::test
