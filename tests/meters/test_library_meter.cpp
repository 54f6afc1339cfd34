/*
 * Tests LibraryMeter, which scans a port range from its settings file and stores every meter it
 * finds into the block, against simulated meters supplied by the rig. The fixture replaces the
 * rig's block with a four-item LocalMeterBlock, so the wrap back to item 0 after four meters can
 * be observed. Meter() writes the settings before building the meter, and AttachAt gives each
 * meter a single record. Beyond storage, the tests cover clearing, clock and type calls, and
 * delivery of messages to a window owned by another process.
 */
#include "meters/library_meter.h"
#include "meters/meter_rig.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

using sim::MeterState;
using sim::Reading;

const MeterModel &Zarnik()
{
    return ModelOf(MeterModelId::Zarnik);
}

class LibraryMeterTest : public ::testing::Test {
protected:
    // The four-item size is what the fifth-meter tests rely on to force the wrap back to item 0.
    LibraryMeterTest() { rig.block = std::make_shared<LocalMeterBlock>(4); }
    std::unique_ptr<LibraryMeter> Meter(const std::string &settings)
    {
        rig.WriteSettings(Zarnik(), settings);
        auto m = std::make_unique<LibraryMeter>(Zarnik(), rig.Options());
        m->NotifyWnd = rig.Wnd();
        return m;
    }
    // Returns the rig's index of the attached meter, which rig.sim uses to inspect that meter's
    // state and frames afterwards.
    int AttachAt(int com, const std::string &id, int value = 120)
    {
        MeterState s;
        s.meterId = id;
        s.records = {sim::RecordB(Reading{12, 31, 10, 23, 59, value, 1, 0})};
        return rig.Attach(com, s);
    }
    const TMeterDataItem &Item(int k) { return rig.block->Block()->MeterItems[k]; }
    MeterRig rig;
};

TEST_F(LibraryMeterTest, EveryPortIsTriedAndEachMeterStored)
{
    AttachAt(3, "THREE", 103);
    AttachAt(7, "SEVEN", 107);
    Meter("StartComm=1\r\nEndComm=8\r\n")->GetMeterData();

    std::vector<Msg> expected;
    for (int port = 1; port <= 8; ++port) {
        expected.push_back(PortMsg(port, 8));
        // Unlike the single-driver scan, every port in the range is tried. Only ports with a meter
        // add two read messages: 0 of 1 before the record and 1 of 1 after it.
        if (port == 3 || port == 7) {
            expected.push_back(ReadMsg(0, 1));
            expected.push_back(ReadMsg(1, 1));
        }
    }
    expected.push_back(DoneMsg(0, 2));
    EXPECT_EQ(rig.Messages(), expected);
    EXPECT_EQ(rig.block->Block()->MeterCount, 2);
    EXPECT_EQ(FieldText(Item(0).MeterID), "THREE");
    EXPECT_EQ(FieldText(Item(0).Records), "2010-12-31 23:59:01 103 1\r\n");
    EXPECT_EQ(FieldText(Item(1).MeterID), "SEVEN");
    EXPECT_EQ(FieldText(Item(1).Records), "2010-12-31 23:59:01 107 1\r\n");
}

TEST_F(LibraryMeterTest, FifthMeterStartsAgainAtTheFirstItem)
{
    for (int com = 1; com <= 5; ++com)
        AttachAt(com, "M" + std::to_string(com));
    Meter("StartComm=1\r\nEndComm=5\r\n")->GetMeterData();
    // The fifth meter goes to item 0 and the count restarts at 1, while items 1..3 keep M2..M4
    // from the earlier meters.
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
    EXPECT_EQ(rig.block->Block()->MeterCount, 1);
    EXPECT_EQ(FieldText(Item(0).MeterID), "M5");
    EXPECT_EQ(FieldText(Item(1).MeterID), "M2");
    EXPECT_EQ(FieldText(Item(3).MeterID), "M4");
}

// The fifth meter's item holds its own data only, whatever the first meter left there; a bad
// record of the fifth leaves the item without records rather than with the first meter's.
TEST_F(LibraryMeterTest, FifthMeterLeavesNothingOfTheFirstInItsItem)
{
    // Runs twice. The first meter's long ID and three records would show through if anything of
    // them stayed in item 0. In the second run, the fifth meter's data reply is given an
    // unconvertible record field.
    for (const bool badField : {false, true}) {
        MeterRig fresh;
        fresh.block = std::make_shared<LocalMeterBlock>(4);
        MeterState first;
        first.meterId = "A-VERY-LONG-METER-IDENTITY-0001";
        for (int i = 0; i < 3; ++i)
            first.records.push_back(sim::RecordB(Reading{1, 2 + i, 10, 3, 4, 200 + i, 1, 0}));
        fresh.Attach(1, first);
        for (int com = 2; com <= 5; ++com) {
            MeterState s;
            s.meterId = "M" + std::to_string(com);
            s.records = {sim::RecordB(Reading{12, 31, 10, 23, 59, 100 + com, 1, 0})};
            const int meter = fresh.Attach(com, s);
            if (com == 5 && badField)
                fresh.sim.AddFault(meter, sim::Fault(sim::FaultKind::BadRecordField, "&EZ"));
        }
        fresh.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=5\r\n");
        LibraryMeter meter(Zarnik(), fresh.Options());
        meter.GetMeterData();

        const TMeterDataItem &item = fresh.block->Block()->MeterItems[0];
        EXPECT_EQ(FieldText(item.MeterID), "M5") << badField;
        // The check pair is stored even when the records are refused, and TotalRecords stays 1 in
        // both runs.
        EXPECT_EQ(FieldText(item.CRCCheck), meter.CRCPair()) << badField;
        EXPECT_EQ(item.TotalRecords, 1) << badField;
        EXPECT_EQ(FieldText(item.Records), badField ? "" : "2010-12-31 23:59:01 105 1\r\n");
    }
}

TEST_F(LibraryMeterTest, ClearReachesEveryMeter)
{
    const int a = AttachAt(2, "A");
    const int b = AttachAt(4, "B");
    // The first value of the done message is 1 after a clear (0 after a download), and the second
    // value counts the two meters reached.
    Meter("StartComm=2\r\nEndComm=4\r\n")->ClearMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(1, 2));
    EXPECT_TRUE(rig.sim.State(a).records.empty());
    EXPECT_TRUE(rig.sim.State(b).records.empty());
}

TEST_F(LibraryMeterTest, BlankMeterIdIsStoredAsNothing)
{
    // An ID of blanks only is stored as empty text, while its record is still stored.
    AttachAt(1, "   ");
    Meter("StartComm=1\r\nEndComm=1\r\n")->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
    EXPECT_EQ(FieldText(Item(0).MeterID), "");
    EXPECT_EQ(FieldText(Item(0).Records), "2010-12-31 23:59:01 120 1\r\n");
}

TEST_F(LibraryMeterTest, ClockAndTypeOperations)
{
    const int meter = AttachAt(1, "CLK");
    // Preset to 3 so that any write to the block by the clock or type calls would show.
    rig.block->Block()->MeterCount = 3;
    auto m = Meter("StartComm=1\r\nEndComm=1\r\n");
    std::string clock, type;
    m->GetMeterTime(clock);
    m->GetMeterType(type);
    EXPECT_EQ(clock, "10-12-31 23:59");
    EXPECT_EQ(type, "G1");

    m->SetMeterTime("11-02-03 04:05");
    EXPECT_EQ(rig.sim.State(meter).clock, "11-02-03 04:05");
    // An empty time sends the bare "&EC " command to the meter.
    m->SetMeterTime("");
    EXPECT_EQ(rig.sim.Frames(meter).back(), sim::Frame("&EC "));

    EXPECT_EQ(rig.block->Block()->MeterCount, 3); // no block operation
    // Clock and type calls post no done message.
    for (const Msg &msg : rig.Messages())
        EXPECT_NE(std::get<0>(msg), WM_METER_DONE);
}

// A library's host is another process: the messages travel through its window's endpoint.
TEST_F(LibraryMeterTest, MessagesReachTheHostWindowInOrder)
{
    // The host endpoint receives the messages in place of the rig's window. FlushPostedMessages
    // must deliver them within 10000 ms before reading starts.
    MessageEndpoint host(AllocateWindowHandle());
    ASSERT_TRUE(host.IsOpen());
    rig.AttachSilent(1);
    AttachAt(2, "HOSTED");
    auto m = Meter("StartComm=1\r\nEndComm=2\r\nWAITTIMEOUT=1000\r\n");
    m->NotifyWnd = host.Handle();
    m->GetMeterData();
    ASSERT_TRUE(FlushPostedMessages(10000));

    std::vector<Msg> received;
    // Waits up to 10 s for each of the six expected messages, then polls once with no wait so that
    // a seventh, unexpected message would also be caught.
    while (const std::optional<WinMessage> msg = host.Wait(received.size() < 6 ? 10000 : 0))
        received.emplace_back(msg->Msg, msg->WParam, msg->LParam);
    // Port 1 is silent, so its progress message is followed by error 2 for port 1 before port 2 is
    // tried.
    const std::vector<Msg> expected{PortMsg(1, 2), ErrorMsg(2, 1), PortMsg(2, 2),
                                    ReadMsg(0, 1), ReadMsg(1, 1),  DoneMsg(0, 1)};
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(rig.Messages().empty()); // nothing went to the rig's own window
}

TEST_F(LibraryMeterTest, ReadWithoutMeterGivesAnEmptyText)
{
    // With no meter on ports 1..2, the clock text is replaced by empty text rather than left as
    // "old".
    auto m = Meter("StartComm=1\r\nEndComm=2\r\n");
    std::string clock = "old";
    m->GetMeterTime(clock);
    EXPECT_EQ(clock, "");
}

} // namespace
} // namespace vmk::test
