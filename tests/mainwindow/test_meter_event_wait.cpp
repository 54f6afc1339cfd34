#include "mainwindow/meter_event_wait.h"
#include "meters/meter_rig.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace vmk::test {
namespace {

using sim::Fault;
using sim::FaultKind;
using sim::MeterState;

// A line event without a port.
class FakeSubject : public WaitSubject {
public:
    int ReceiveFd() const override { return -1; }
    ReceiveResult ReceiveNow() override { return ReceiveResult::Ok; }
    bool LineEventSet() const override { return event; }
    bool TakeLineEvent() override { return std::exchange(event, false); }
    bool event = false;
};

TEST(MeterEventWaitTest, SetOrTimedOutWithoutAPort)
{
    MeterEventWait wait;
    FakeSubject subject;
    subject.event = true;
    EXPECT_EQ(wait.WaitWithMessages(subject, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(subject.event); // a wait of no time leaves the event alone
    EXPECT_EQ(wait.WaitWithMessages(subject, 5000), WAIT_OBJECT_0);
    EXPECT_FALSE(subject.event); // auto-reset
    EXPECT_EQ(wait.WaitWithMessages(subject, 30), WAIT_TIMEOUT);
}

TEST(MeterEventWaitTest, EventsOfTheApplicationRunInsideTheWait)
{
    MeterEventWait wait;
    FakeSubject subject;
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_EQ(wait.WaitWithMessages(subject, 100), WAIT_TIMEOUT);
    EXPECT_TRUE(ran);
}

MeterState Meter(const std::string &id, int records)
{
    MeterState s;
    s.meterId = id;
    for (int i = 0; i < records; ++i)
        s.records.push_back(sim::RecordB(sim::Reading{3, 5, 9, 17, 4, 120 + i, 1, 0}));
    return s;
}

// The main window's side: messages arrive through its event queue and are handled there.
class MeterEventWaitDriverTest : public ::testing::Test {
protected:
    MeterEventWaitDriverTest()
    {
        rig.onMessage = [this](const WinMessage &m) {
            // Queued on an object of the fixture, so that calls still queued when a test ends
            // are dropped with it instead of reaching the next test.
            QMetaObject::invokeMethod(
                &queue, [this, m] { Handle(m); }, Qt::QueuedConnection);
        };
    }
    std::unique_ptr<MeterDriver> Driver(int replyWaitMs = 3000)
    {
        MeterDriverOptions options = rig.Options(replyWaitMs);
        options.Wait = std::make_shared<MeterEventWait>();
        auto d = std::make_unique<MeterDriver>(ModelOf(MeterModelId::Zarnik), options);
        d->NotifyWnd = rig.Wnd();
        return d;
    }
    void Handle(const WinMessage &m)
    {
        handled.emplace_back(m.Msg, m.WParam, m.LParam);
        if (onHandle)
            onHandle(m);
    }
    QObject queue;
    MeterRig rig;
    std::vector<Msg> handled;
    std::function<void(const WinMessage &)> onHandle;
};

TEST_F(MeterEventWaitDriverTest, ProgressIsHandledDuringTheOperationAndDoneAfterIt)
{
    rig.WriteSettings(ModelOf(MeterModelId::Zarnik), "StartComm=1\r\nEndComm=2\r\nWAITTIMEOUT=1000\r\n");
    rig.AttachSilent(1);
    rig.Attach(2, Meter("Z2", 2));
    Driver()->GetMeterData();
    const std::vector<Msg> expected{PortMsg(1, 2), ErrorMsg(2, 1), PortMsg(2, 2), ReadMsg(0, 2),
                                    ReadMsg(1, 2), ReadMsg(2, 2),  DoneMsg(0, 1)};
    // Read progress posted by the receive event that completes the reply is handled after the
    // wait, like the done message; everything before it inside the operation.
    ASSERT_GE(handled.size(), 3u);
    ASSERT_LT(handled.size(), expected.size());
    EXPECT_TRUE(std::equal(handled.begin(), handled.end(), expected.begin()));
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, expected);
}

TEST_F(MeterEventWaitDriverTest, ReplyInBurstsLongerThanTheReplyWait)
{
    rig.WriteSettings(ModelOf(MeterModelId::Zarnik), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, Meter("Z1", 6));
    rig.sim.AddFault(meter, Fault(FaultKind::Bursts, "&EZ").Delay(300).Size(20));
    Driver(1500)->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
    EXPECT_EQ(rig.block->Block()->MeterItems[0].ReceivedRecords, 6);
}

// A handler that holds the loop past the identify wait: the reply that came meanwhile is still
// taken, but the wait ends as a time-out, and the line left over is not taken for the next
// port's reply: the silent meter there gets no data command.
TEST_F(MeterEventWaitDriverTest, LineCompletedAfterTheDeadlineIsNotTheNextPortsReply)
{
    rig.WriteSettings(ModelOf(MeterModelId::Zarnik), "StartComm=1\r\nEndComm=2\r\nWAITTIMEOUT=300\r\n");
    const int first = rig.Attach(1, Meter("FIRST", 0));
    const int second = rig.Attach(2, Meter("SECOND", 2));
    rig.sim.AddFault(second, Fault(FaultKind::Silence, "&EB"));
    onHandle = [&](const WinMessage &m) {
        if (m.Msg == WM_METER_PORT_PROGRESS && m.WParam == 1) {
            ASSERT_TRUE(rig.sim.WaitForRepliesSent(first, 1, 10000));
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
    };
    auto driver = Driver();
    driver->GetMeterData();
    QCoreApplication::processEvents();

    const std::vector<Msg> expected{PortMsg(1, 2), ErrorMsg(2, 1), PortMsg(2, 2), ErrorMsg(2, 2), DoneMsg(0, 0)};
    EXPECT_EQ(handled, expected);
    ASSERT_TRUE(rig.sim.WaitForFrames(second, 1, 5000));
    EXPECT_FALSE(rig.sim.WaitForFrames(second, 2, 300)); // its identify command only
}

// The program is told to end while a clear waits for the second port's identify reply. The first
// meter's identify reply is the last line received, and it must not stand in for the silent
// second meter: the wait ends the operation, no erase command goes out, and done says no meter.
TEST_F(MeterEventWaitDriverTest, TerminateDuringTheIdentifyWaitEndsTheClearWithoutAnErase)
{
    rig.WriteSettings(ModelOf(MeterModelId::Zarnik), "StartComm=1\r\nEndComm=3\r\nWAITTIMEOUT=5000\r\n");
    const int first = rig.Attach(1, Meter("FIRST", 1));
    const int second = rig.Attach(2, Meter("SECOND", 1));
    rig.sim.AddFault(first, Fault(FaultKind::Silence, "&EJ"));
    rig.sim.AddFault(second, Fault(FaultKind::Silence, "&EB"));
    onHandle = [&](const WinMessage &m) {
        if (m.Msg == WM_METER_PORT_PROGRESS && m.WParam == 2)
            QCoreApplication::exit(0); // what the main window does on WM_APP_TERMINATE
    };
    auto driver = Driver(300);
    QTimer::singleShot(0, [&] { driver->ClearMeterData(); });
    QCoreApplication::exec();
    QCoreApplication::processEvents();

    const std::vector<Msg> expected{PortMsg(1, 3), ErrorMsg(3, 1), PortMsg(2, 3), DoneMsg(1, 0)};
    EXPECT_EQ(handled, expected);
    // Its identify command only.
    ASSERT_TRUE(rig.sim.WaitForFrames(second, 1, 5000));
    EXPECT_FALSE(rig.sim.WaitForFrames(second, 2, 300));
    EXPECT_EQ(rig.sim.Frames(second)[0].substr(0, 3), "&EB");
    EXPECT_FALSE(driver->Busy());
}

} // namespace
} // namespace vmk::test
