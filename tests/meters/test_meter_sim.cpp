// The simulated meter is the other side of every driver test, so its own replies are checked
// here against the protocol's bytes, without the drivers.

#include "meter-sim/meter_simulator.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vmk::test {
namespace {

using namespace vmk::sim;

// Concatenates the bytes of every chunk and drops their delays, so a reply can be compared with
// one frame however a fault split or paced it.
std::string Joined(const std::vector<Chunk> &chunks)
{
    std::string all;
    for (const Chunk &c : chunks)
        all += c.bytes;
    return all;
}

// The command as a driver frames it: text, one blank, ACK, check value, CR.
std::string Command(const std::string &text)
{
    // The blank belongs to the checked text: Command("&EB") frames "&EB ", ending the same way as
    // a reply's text.
    return Frame(text + " ");
}

// CheckValue gives the CRC as unpadded decimal text; Frame appends the ACK byte, the check value
// of the text alone, without the ACK, and CR.
TEST(SimMeterTest, CheckValueIsModbusCrc)
{
    EXPECT_EQ(CheckValue("123456789"), "19255");
    EXPECT_EQ(CheckValue(""), "65535");
    EXPECT_EQ(Frame("&CB "), std::string("&CB \x06"
                                         "49355\r"));
}

// One command and the reply text a meter of the given family must send; replyText is passed
// through Frame, so it holds no ACK, check value or CR.
struct ReplyCase {
    const char *name;
    Family family;
    std::string command;
    std::string replyText; // framed by the meter
};
// gtest prints a failing parameter through PrintTo; printing only the name keeps the control bytes
// of the texts out of the output.
void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SimReplyTest, ReplyLayout)
{
    MeterState state;
    state.family = GetParam().family;
    state.meterId = "ID42";
    // The one record is in its family's layout: family C has seven blank-separated fields, the
    // others a packed date field and five more.
    state.records = {GetParam().family == Family::C ? "03 05 09 17 04 120 1" : "0305091704 120 1 0 0 0"};
    SimMeter meter(state);
    // Every reply echoes the command and a blank; a data reply adds the record count and ends it
    // and each record with the \x1E byte, and a set-clock reply echoes only "&EC ", not the time
    // sent.
    EXPECT_EQ(Joined(meter.Receive(Command(GetParam().command))), Frame(GetParam().replyText));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SimReplyTest,
                         ::testing::Values(ReplyCase{"IdentifyC", Family::C, "&CB", "&CB ID42 "},
                                           ReplyCase{"DataC", Family::C, "&AZ",
                                                     "&AZ 1\x1E"
                                                     "03 05 09 17 04 120 1\x1E"},
                                           ReplyCase{"DataE", Family::E, "&EZ",
                                                     "&EZ 1\x1E"
                                                     "0305091704 120 1 0 0 0\x1E"},
                                           ReplyCase{"DataDG", Family::DG, "&GZ",
                                                     "&GZ 1\x1E"
                                                     "0305091704 120 1 0 0 0\x1E"},
                                           ReplyCase{"ClearDG", Family::DG, "&GJ", "&GJ "},
                                           ReplyCase{"ClearOrvane", Family::DG, "&DJ", "&DJ "},
                                           ReplyCase{"ShutdownE", Family::E, "&EH", "&EH "},
                                           ReplyCase{"ReadClockC", Family::C, "&AE", "&AE 10-12-31 23:59 "},
                                           ReplyCase{"ReadType", Family::E, "&Dx", "&Dx G1 "},
                                           ReplyCase{"RangeSibra", Family::DG, "&F3", "&F3 20 "},
                                           ReplyCase{"RangeDravo", Family::DG, "&F)", "&F) 20 "},
                                           ReplyCase{"SetClockE", Family::E, "&EC 11-01-02 03:04", "&EC "}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SimMeterTest, UnknownOrBadFramesGetNoReply)
{
    SimMeter meter(MeterState{});
    EXPECT_TRUE(meter.Receive(Command("&CB")).empty()); // another family's command
    EXPECT_TRUE(meter
                    .Receive(std::string("&EB \x06"
                                         "1\r"))
                    .empty());                         // wrong check value
    EXPECT_TRUE(meter.Receive("&EB 49451\r").empty()); // no ACK
    // Frames() logs every frame the meter received, answered or not, so all three count.
    EXPECT_EQ(meter.Frames().size(), 3u);
}

TEST(SimMeterTest, KeepsItsState)
{
    MeterState state;
    state.records = {"0305091704 120 1 0 0 0"};
    SimMeter meter(state);
    // The default MeterState answers the &E commands: set-clock stores the time as sent, &EJ
    // empties the records and &EH puts the meter to sleep.
    meter.Receive(Command("&EC 11-01-02 03:04"));
    EXPECT_EQ(meter.State().clock, "11-01-02 03:04");
    meter.Receive(Command("&EJ"));
    EXPECT_TRUE(meter.State().records.empty());
    meter.Receive(Command("&EH"));
    EXPECT_TRUE(meter.Receive(Command("&EB")).empty()); // asleep after the shutdown

    // With awakeAfterShutdown the same shutdown leaves the meter answering; the copied state still
    // holds the record set above.
    state.awakeAfterShutdown = true;
    SimMeter awake(state);
    awake.Receive(Command("&EH"));
    EXPECT_FALSE(awake.Receive(Command("&EB")).empty());
}

TEST(SimMeterTest, FaultsShapeTheReply)
{
    MeterState state;
    state.meterId = "ABC";
    SimMeter meter(state);
    // Times(1) limits the fault to one reply: the first loses its ACK byte but keeps the check
    // value of its text, the next one is whole.
    meter.AddFault(Fault(FaultKind::NoAck, "&EB").Times(1));
    EXPECT_EQ(Joined(meter.Receive(Command("&EB"))), "&EB ABC " + CheckValue("&EB ABC ") + "\r");
    EXPECT_EQ(Joined(meter.Receive(Command("&EB"))), Frame("&EB ABC ")); // only once

    // Two faults on one command combine: Late holds back the first chunk 300 ms, Bursts cuts the
    // reply into 3-byte chunks sent 50 ms apart, and the joined bytes still form the whole frame.
    meter.AddFault(Fault(FaultKind::Late, "&Dx").Delay(300));
    meter.AddFault(Fault(FaultKind::Bursts, "&Dx").Size(3).Delay(50));
    const std::vector<Chunk> chunks = meter.Receive(Command("&Dx"));
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].delayMs, 300);
    EXPECT_EQ(chunks[0].bytes, "&Dx");
    EXPECT_EQ(chunks[1].delayMs, 50);
    EXPECT_EQ(Joined(chunks), Frame("&Dx G1 "));

    // WrongEcho swaps the echoed command for "&XX" and frames that text afresh, so the check value
    // matches it; the time is the default clock, the same one the family C clock reply gives.
    meter.AddFault(Fault(FaultKind::WrongEcho, "&EE"));
    EXPECT_EQ(Joined(meter.Receive(Command("&EE"))), Frame("&XX 10-12-31 23:59 "));
    // Size(4) sends only the first 4 bytes, "&EJ ", with no ACK, check value or CR.
    meter.AddFault(Fault(FaultKind::Partial, "&EJ").Size(4));
    EXPECT_EQ(Joined(meter.Receive(Command("&EJ"))), "&EJ ");
}

TEST(SimMeterTest, BadFieldAndHugeReply)
{
    MeterState c;
    c.family = Family::C;
    c.records = {"03 05 09 17 04 120 1"};
    SimMeter a(c);
    // BadRecordField puts "xx" where the year is: the third field of a C record, or the fifth and
    // sixth characters of a packed date. The check value is computed over the spoiled text, so
    // only the content is wrong.
    a.AddFault(Fault(FaultKind::BadRecordField));
    EXPECT_EQ(Joined(a.Receive(Command("&AZ"))), Frame("&AZ 1\x1E"
                                                       "03 05 xx 17 04 120 1\x1E"));

    MeterState e;
    e.records = {"0305091704 120 1 0 0 0"};
    SimMeter b(e);
    b.AddFault(Fault(FaultKind::BadRecordField));
    EXPECT_EQ(Joined(b.Receive(Command("&EZ"))), Frame("&EZ 1\x1E"
                                                       "0305xx1704 120 1 0 0 0\x1E"));

    SimMeter huge(e);
    // Size(100000) makes the reply longer than 100000 bytes.
    huge.AddFault(Fault(FaultKind::HugeReply).Size(100000));
    EXPECT_GT(Joined(huge.Receive(Command("&EZ"))).size(), 100000u);
}

TEST(MeterSimulatorTest, AnswersOnItsPseudoTerminal)
{
    MeterSimulator sim;
    MeterState state;
    state.meterId = "PTY1";
    // AddMeter returns the number through which DevicePath, WaitForRepliesSent and Frames address
    // this meter.
    const int meter = sim.AddMeter(state);
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(sim.DevicePath(meter)));
    ASSERT_TRUE(port.Write(Command("&EB")));
    // Waits, with a limit of 10000, until one reply has been sent, so the reads below do not start
    // before it exists.
    ASSERT_TRUE(sim.WaitForRepliesSent(meter, 1, 10000));
    std::string reply;
    // The reply may come in several reads, so bytes are gathered until the full frame's length is
    // reached or none arrives within the wait.
    while (reply.size() < Frame("&EB PTY1 ").size() && port.WaitReadable(10000))
        reply += port.ReadAvailable();
    EXPECT_EQ(reply, Frame("&EB PTY1 "));
    // The frame is logged exactly as written to the port: text, blank, ACK, check value and CR.
    EXPECT_EQ(sim.Frames(meter), std::vector<std::string>{Command("&EB")});
}

// Paced at the line rate, a reply longer than one paced piece still arrives whole and in order.
TEST(MeterSimulatorTest, PacedReplyArrivesWhole)
{
    MeterSimulator sim;
    sim.SetPacing(true);
    MeterState state;
    for (int i = 0; i < 4; ++i)
        state.records.push_back(RecordB(Reading{3, 5 + i, 9, 17, 4, 120 + i, 1, 0}));
    const int meter = sim.AddMeter(state);
    SerialPort port;
    ASSERT_TRUE(port.OpenPath(sim.DevicePath(meter)));
    ASSERT_TRUE(port.Write(Command("&EZ")));
    // Echo, blank, count 4, then each record followed by the \x1E byte, framed once as a whole.
    std::string expected = "&EZ 4\x1E";
    for (const std::string &r : state.records)
        expected += r + "\x1E";
    expected = Frame(expected);
    std::string reply;
    while (reply.size() < expected.size() && port.WaitReadable(10000))
        reply += port.ReadAvailable();
    EXPECT_EQ(reply, expected);
}

} // namespace
} // namespace vmk::test
