/*
 * Tests the port scan of MeterDriver with the Zarnik model: the progress, error and done messages
 * a host receives for answering, silent, failing, denied or unopenable ports, which identify and
 * data replies are accepted, and how reply timing meets the reply wait. The rig supplies simulated
 * meters, settings files, a log and a recording window, and Driver() passes a reply wait in
 * milliseconds to rig.Options. The first value of DoneMsg is 0 after GetMeterData, 1 after
 * ClearMeterData and 2 after ShutdownMeter; its second value counts the meters found. A silent
 * port shows as ErrorMsg(2, port).
 */
#include "meters/meter_driver.h"
#include "meters/meter_log.h"
#include "meters/meter_rig.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vmk::test {
namespace {

using sim::Fault;
using sim::FaultKind;
using sim::MeterState;
using sim::Reading;

const MeterModel &Zarnik()
{
    return ModelOf(MeterModelId::Zarnik);
}

// Both day and value rise by one per record, so the records stay distinct.
MeterState MeterWithRecords(int count, const std::string &id = "ZK0001")
{
    MeterState s;
    s.family = sim::Family::E;
    s.meterId = id;
    for (int i = 0; i < count; ++i)
        s.records.push_back(sim::RecordB(Reading{3, 5 + i, 9, 17, 4, 120 + i, 1, 0}));
    return s;
}

class MeterEngineTest : public ::testing::Test {
protected:
    std::unique_ptr<MeterDriver> Driver(int replyWaitMs = 3000)
    {
        auto d = std::make_unique<MeterDriver>(Zarnik(), rig.Options(replyWaitMs));
        d->NotifyWnd = rig.Wnd();
        return d;
    }
    MeterRig rig;
};

TEST_F(MeterEngineTest, MeterOnThirdPortOfFifteen)
{
    // With no StartComm or EndComm in the settings, the progress total is 15 ports.
    rig.WriteSettings(Zarnik(), "WAITTIMEOUT=1000\r\n");
    rig.AttachSilent(1);
    rig.AttachSilent(2);
    rig.Attach(3, MeterWithRecords(4));
    auto driver = Driver();
    driver->GetMeterData();

    // The scan stops at the first meter found, so ports 4..15 get no message. Reading four records
    // posts five read messages, from 0 of 4 to 4 of 4.
    const std::vector<Msg> expected{PortMsg(1, 15), ErrorMsg(2, 1), PortMsg(2, 15), ErrorMsg(2, 2),
                                    PortMsg(3, 15), ReadMsg(0, 4),  ReadMsg(1, 4),  ReadMsg(2, 4),
                                    ReadMsg(3, 4),  ReadMsg(4, 4),  DoneMsg(0, 1)};
    EXPECT_EQ(rig.Messages(), expected);
    EXPECT_EQ(rig.block->Block()->MeterCount, 1);
    EXPECT_EQ(FieldText(rig.block->Block()->MeterItems[0].MeterID), "ZK0001");
    EXPECT_FALSE(driver->Busy());
}

// The received lines belong to one operation: a long-running program does not collect them, and
// a meter that does not answer the next operation leaves nothing of the last one behind.
TEST_F(MeterEngineTest, EachOperationStartsWithoutTheLastOnesLines)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\nWAITTIMEOUT=200\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(4));
    auto driver = Driver();
    driver->GetMeterData();
    EXPECT_EQ(driver->Lines().size(), 4u);

    // The meter now stays silent on identify, so the clear finds no meter and Lines must be empty
    // rather than keep the four lines of the download.
    rig.sim.AddFault(meter, Fault(FaultKind::Silence, "&EB"));
    driver->ClearMeterData();
    EXPECT_TRUE(driver->Lines().empty());
    EXPECT_EQ(rig.Messages().back(), DoneMsg(1, 0));
}

TEST_F(MeterEngineTest, NoPortAnswers)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=3\r\nWAITTIMEOUT=200\r\n");
    for (int com = 1; com <= 3; ++com)
        rig.AttachSilent(com);
    Driver()->GetMeterData();
    const std::vector<Msg> expected{PortMsg(1, 3), ErrorMsg(2, 1), PortMsg(2, 3), ErrorMsg(2, 2),
                                    PortMsg(3, 3), ErrorMsg(2, 3), DoneMsg(0, 0)};
    EXPECT_EQ(rig.Messages(), expected);
}

TEST_F(MeterEngineTest, PortsThatCannotOpenPostOnlyTheirProgress)
{
    rig.WriteSettings(Zarnik(), "StartComm=4\r\nEndComm=6\r\n");
    Driver()->ClearMeterData();
    // The unopenable ports post their progress only, with no error 2, and each adds one Failure
    // line to the log.
    const std::vector<Msg> expected{PortMsg(4, 3), PortMsg(5, 3), PortMsg(6, 3), DoneMsg(1, 0)};
    EXPECT_EQ(rig.Messages(), expected);
    const std::vector<std::string> log = rig.LogTexts(Zarnik());
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string(logword::Failure)), 3);
}

TEST_F(MeterEngineTest, WaitTimeoutZeroTimesOutEveryIdentifyAtOnce)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=2\r\nWAITTIMEOUT=0\r\n");
    rig.Attach(1, MeterWithRecords(1));
    rig.Attach(2, MeterWithRecords(1));
    Driver()->GetMeterData();
    // Both meters are present, yet WAITTIMEOUT=0 makes every port report error 2.
    const std::vector<Msg> expected{PortMsg(1, 2), ErrorMsg(2, 1), PortMsg(2, 2), ErrorMsg(2, 2), DoneMsg(0, 0)};
    EXPECT_EQ(rig.Messages(), expected);
}

TEST_F(MeterEngineTest, EmptyScanRangeTriesNoPort)
{
    rig.WriteSettings(Zarnik(), "StartComm=5\r\nEndComm=3\r\n");
    const int meter = rig.Attach(5, MeterWithRecords(1));
    Driver()->ShutdownMeter();
    // Start 5 is greater than end 3, so no port is tried and the meter on port 5 receives no
    // frame, but the done message is still posted.
    EXPECT_EQ(rig.Messages(), std::vector<Msg>{DoneMsg(2, 0)});
    EXPECT_TRUE(rig.sim.Frames(meter).empty());
}

TEST_F(MeterEngineTest, BusyDriverIgnoresCallsFromInsideAnOperation)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    rig.Attach(1, MeterWithRecords(2));
    auto driver = Driver();
    int calls = 0;
    rig.onMessage = [&](const WinMessage &m) {
        // Only the first progress message re-enters the driver. The nested calls post nothing, and
        // Busy() is true while the outer download runs.
        if (m.Msg == WM_METER_PORT_PROGRESS && calls++ == 0) {
            driver->GetMeterData();
            driver->ClearMeterData();
            EXPECT_TRUE(driver->Busy());
        }
    };
    driver->GetMeterData();
    const std::vector<Msg> expected{PortMsg(1, 1), ReadMsg(0, 2), ReadMsg(1, 2), ReadMsg(2, 2), DoneMsg(0, 1)};
    EXPECT_EQ(rig.Messages(), expected);
}

TEST_F(MeterEngineTest, ClearAndShutdownReachTheMeter)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(3));
    auto driver = Driver();
    driver->ClearMeterData();
    driver->ShutdownMeter();
    // Each operation scans port 1 and ends with its own done message. The meter's records are
    // erased and it is left asleep, while MeterCount stays 0 because neither operation stores
    // data.
    EXPECT_EQ(rig.Messages(), (std::vector<Msg>{PortMsg(1, 1), DoneMsg(1, 1), PortMsg(1, 1), DoneMsg(2, 1)}));
    EXPECT_TRUE(rig.sim.State(meter).records.empty());
    EXPECT_TRUE(rig.sim.State(meter).asleep);
    EXPECT_EQ(rig.block->Block()->MeterCount, 0);
}

// The data reply header announces the record count; a header of five bytes or fewer is not
// counted, so the next separator is taken as its end.
struct HeaderCase {
    const char *name;
    std::string header;
    int32_t announced;
    int32_t received;
};
void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeaderTest : public MeterEngineTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, AnnouncedAndReceivedCounts)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    MeterState state = MeterWithRecords(3);
    state.header = GetParam().header;
    rig.Attach(1, state);
    Driver()->GetMeterData();
    const TMeterDataItem &item = rig.block->Block()->MeterItems[0];
    EXPECT_EQ(item.TotalRecords, GetParam().announced);
    EXPECT_EQ(item.ReceivedRecords, GetParam().received);
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
}

// " 12 " announces 12 while 3 records arrive. " none" and "5" both announce 100, but only the
// short header "5" loses a record, leaving 2 of 3 received.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderTest,
                         ::testing::Values(HeaderCase{"Counted", " 3", 3, 3}, HeaderCase{"BlanksAround", " 12 ", 12, 3},
                                           HeaderCase{"NoDigits", " none", 100, 3},
                                           HeaderCase{"ShortHeader", "5", 100, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MeterEngineTest, ReplyInBurstsWithShortPausesArrivesWhole)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(6));
    // Bursts of 20 bytes 300 ms apart: the whole reply (eight bursts) takes longer than the reply
    // wait, while each pause stays well inside it.
    rig.sim.AddFault(meter, Fault(FaultKind::Bursts, "&EZ").Delay(300).Size(20));
    // The reply wait of 1500 ms is longer than each 300 ms pause but shorter than the whole reply.
    Driver(1500)->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
    EXPECT_EQ(rig.block->Block()->MeterItems[0].ReceivedRecords, 6);
}

TEST_F(MeterEngineTest, PauseLongerThanTheReplyWaitTimesOut)
{
    rig.WriteSettings(Zarnik(), "StartComm=2\r\nEndComm=2\r\n");
    const int meter = rig.Attach(2, MeterWithRecords(6));
    rig.sim.AddFault(meter, Fault(FaultKind::Bursts, "&EZ").Delay(1500).Size(60));
    // A 1500 ms pause exceeds the 300 ms wait: error 3 for port 2, no meter stored, and an
    // AcceptTimeout line for COMM2 in the log.
    Driver(300)->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 0));
    EXPECT_EQ(rig.Messages()[rig.Messages().size() - 2], ErrorMsg(3, 2));
    EXPECT_EQ(rig.block->Block()->MeterCount, 0);
    const std::vector<std::string> log = rig.LogTexts(Zarnik());
    EXPECT_NE(std::find(log.begin(), log.end(), std::string("COMM2") + logword::AcceptTimeout), log.end());
}

TEST_F(MeterEngineTest, EndlessReplyLineCountsAsTimeOut)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(2));
    rig.sim.AddFault(meter, Fault(FaultKind::EndlessLine, "&EZ"));
    // Even with a 20000 ms wait, the line that never ends yields ErrorMsg(3, 1), the code of a
    // timed-out reply.
    auto driver = Driver(20000);
    driver->GetMeterData();
    const std::vector<Msg> &m = rig.Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2], ErrorMsg(3, 1));
    EXPECT_EQ(m.back(), DoneMsg(0, 0));
    EXPECT_LE(driver->Lines().size(), 2u); // the identify line at most; nothing of the endless one
}

TEST_F(MeterEngineTest, DataReplyWithWrongEchoEndsTheScanWithoutData)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=2\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(2));
    // The first meter's data reply carries a wrong echo. The done message still counts one meter,
    // but nothing is stored and the meter on port 2 is never addressed.
    rig.sim.AddFault(meter, Fault(FaultKind::WrongEcho, "&EZ"));
    const int second = rig.Attach(2, MeterWithRecords(2));
    Driver()->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
    EXPECT_EQ(rig.block->Block()->MeterCount, 0);
    EXPECT_TRUE(rig.sim.Frames(second).empty());
}

// Identify replies: the meter ID lies between position 5 and the ACK, which must stand at
// position 6 or later; a rejected reply moves on to the next port without a message.
struct IdentifyCase {
    const char *name;
    std::string reply;
    bool accepted;
    std::string meterId;
};
void PrintTo(const IdentifyCase &c, std::ostream *os)
{
    *os << c.name;
}

class IdentifyTest : public MeterEngineTest, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyTest, AcceptedOrRejected)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(1));
    rig.sim.AddFault(meter, Fault(FaultKind::RawReply, "&EB").Bytes(GetParam().reply));
    auto driver = Driver();
    driver->GetMeterData();
    const std::vector<Msg> expected = GetParam().accepted
                                          ? std::vector<Msg>{PortMsg(1, 1), ReadMsg(0, 1), ReadMsg(1, 1), DoneMsg(0, 1)}
                                          : std::vector<Msg>{PortMsg(1, 1), DoneMsg(0, 0)};
    EXPECT_EQ(rig.Messages(), expected);
    EXPECT_EQ(driver->MeterID(), GetParam().meterId);
}

// The ACK at position five ("&EB ") is rejected, while at position six it yields the ID "7". A
// blank ID is accepted as empty text. The echo must match exactly, including case, and a reply
// with no ACK is rejected. After a rejection MeterID() keeps "Default".
INSTANTIATE_TEST_SUITE_P(Replies, IdentifyTest,
                         ::testing::Values(IdentifyCase{"IdBetweenBlanks", sim::Frame("&EB 12345 "), true, "12345"},
                                           IdentifyCase{"AckAtPositionFive", sim::Frame("&EB "), false, "Default"},
                                           IdentifyCase{"AckAtPositionSix", sim::Frame("&EB 7"), true, "7"},
                                           IdentifyCase{"BlankId", sim::Frame("&EB    "), true, ""},
                                           IdentifyCase{"WrongEcho", sim::Frame("&EX 12345 "), false, "Default"},
                                           IdentifyCase{"EchoCaseDiffers", sim::Frame("&eb 12345 "), false, "Default"},
                                           IdentifyCase{"NoAck", "&EB 12345 4711\r", false, "Default"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MeterEngineTest, RejectedIdentifyWithEarlyAckIsLoggedAsIllegal)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, MeterWithRecords(1));
    const std::string reply = sim::Frame("&EB ");
    rig.sim.AddFault(meter, Fault(FaultKind::RawReply, "&EB").Bytes(reply));
    Driver()->GetMeterData();
    const std::vector<std::string> log = rig.LogTexts(Zarnik());
    // The log line is the Illegal word followed by the reply bytes as received.
    EXPECT_NE(std::find(log.begin(), log.end(), logword::Illegal + reply), log.end());
}

// A port whose writes fail: the send error comes first, then the wait for the reply times out.
class FailingWritePort : public SerialMeterPort {
public:
    // Fails every write that begins with failing_ and passes all other writes to the serial port.
    explicit FailingWritePort(std::string failing) : failing_(std::move(failing)) {}
    bool Write(const std::string &bytes) override
    {
        return bytes.rfind(failing_, 0) == 0 ? false : SerialMeterPort::Write(bytes);
    }

private:
    std::string failing_;
};

TEST_F(MeterEngineTest, FailedSendPostsErrorHundred)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    rig.Attach(1, MeterWithRecords(1));
    MeterDriverOptions options = rig.Options(200);
    options.Port = std::make_shared<FailingWritePort>("&EZ");
    MeterDriver driver(Zarnik(), options);
    driver.NotifyWnd = rig.Wnd();
    driver.GetMeterData();
    // Error 100 for the failed send comes first, then error 3 for port 1 when no reply arrives.
    const std::vector<Msg> expected{PortMsg(1, 1), ErrorMsg(100, 0), ErrorMsg(3, 1), DoneMsg(0, 0)};
    EXPECT_EQ(rig.Messages(), expected);
}

// A port the user may not open.
class DeniedPort : public SerialMeterPort {
public:
    // Opening always fails and is reported as denied, which the driver records apart from a port
    // that simply cannot open.
    bool Open(int) override { return false; }
    bool OpenDenied() const override { return true; }
};

TEST_F(MeterEngineTest, APortTheUserMayNotOpenIsLoggedAndKeptApartFromNoMeter)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=2\r\n");
    MeterDriverOptions options = rig.Options(200);
    options.Port = std::make_shared<DeniedPort>();
    MeterDriver driver(Zarnik(), options);
    driver.NotifyWnd = rig.Wnd();
    driver.GetMeterData();
    // Both ports are listed as denied, and the COMM2 log line names the dialout group.
    EXPECT_EQ(driver.DeniedPorts(), (std::vector<int32_t>{1, 2}));
    // The messages a host sees are those of a scan that found no meter.
    EXPECT_EQ(rig.Messages(), (std::vector<Msg>{PortMsg(1, 2), PortMsg(2, 2), DoneMsg(0, 0)}));
    const std::vector<std::string> log = rig.LogTexts(Zarnik());
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string &line) {
                               return line.find("COMM2: permission denied") != std::string::npos &&
                                      line.find("dialout") != std::string::npos;
                           }),
              log.end());
}

TEST_F(MeterEngineTest, ErrorEscapingTheScanStillEndsTheOperation)
{
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    rig.Attach(1, MeterWithRecords(1));
    MeterDriverOptions options = rig.Options();
    int posts = 0;
    std::vector<Msg> seen;
    // The second post, the first read progress, throws before it is recorded. The done message
    // that follows still arrives and Busy() goes false.
    options.Poster = [&](uint32_t, uint32_t msg, int64_t w, int64_t l) {
        if (posts++ == 1)
            throw std::runtime_error("handler failed");
        seen.emplace_back(msg, w, l);
    };
    MeterDriver driver(Zarnik(), options);
    driver.GetMeterData(); // the first read progress throws out of the scan
    EXPECT_FALSE(driver.Busy());
    EXPECT_EQ(seen, (std::vector<Msg>{PortMsg(1, 1), DoneMsg(0, 0)}));

    seen.clear();
    // posts is now past 1, so nothing throws again, and finding the meter shows that the port was
    // closed after the exception.
    driver.GetMeterData(); // the port was released: the meter answers again
    EXPECT_EQ(seen.back(), DoneMsg(0, 1));
}

TEST_F(MeterEngineTest, LogOfARun)
{
    const MeterModel &tavin = ModelOf(MeterModelId::VTQ);
    rig.WriteSettings(tavin, "StartComm=1\r\nEndComm=1\r\n");
    MeterState state;
    state.family = sim::Family::C;
    state.meterId = "T1";
    state.records = {"03 05 09 17 04 120 1"};
    rig.Attach(1, state);
    MeterDriver driver(tavin, rig.Options());
    driver.GetMeterData();

    const std::string identifyReply = sim::Frame("&CB T1 ");
    const std::string dataReply = sim::Frame("&AZ 1\x1E"
                                             "03 05 09 17 04 120 1\x1E");
    // Starts with an empty line, then the version, the settings file read, the port line, ">>",
    // the open and its result. Each sent frame is preceded by a fixed four-byte prefix, and each
    // reply by the Handling word.
    const std::vector<std::string> expected{
        "",
        "Dll Version: 1.5",
        "Reading " + rig.ProgramFolder() + "Dll PlugIn/ZovIdare_VorlenTavin.ini",
        "9600,n,8,1 COM1-1",
        ">>",
        "Open COMM1",
        logword::Success,
        std::string("\xB7\xA2\xCB\xCD"
                    "&CB \x06"
                    "49355\r"),
        logword::Handling + identifyReply,
        std::string("\xB7\xA2\xCB\xCD"
                    "&AZ \x06"
                    "96\r"),
        logword::Handling + dataReply,
    };
    EXPECT_EQ(rig.LogTexts(tavin), expected);
    const std::string log = rig.LogBytes(tavin);
    // The frame's own CR stays in the log ahead of the CRLF that ends the log line.
    EXPECT_NE(log.find("&CB \x06"
                       "49355\r\r\n"),
              std::string::npos);
}

} // namespace
} // namespace vmk::test
