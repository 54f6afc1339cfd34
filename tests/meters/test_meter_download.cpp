/*
 * Tests meter downloads end to end: a simulated meter answers the identify and data commands, the
 * driver converts its records, and the block's first item is checked field by field or byte by
 * byte. DataText rebuilds the text the meter sends before the ACK, so sim::CheckValue can compute
 * the expected check value apart from the driver. Injected faults cover a wrong check value,
 * short, unconvertible or zero-carrying records, an oversize reply, a reply without a separator,
 * and a block that was never mapped. The range queries of two models are reached by casting to the
 * model's own class.
 */
#include "meters/meter_classes.h"
#include "meters/meter_rig.h"
#include "meters/record_conversion.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace vmk::test {
namespace {

using sim::Fault;
using sim::FaultKind;
using sim::MeterState;
using sim::Reading;

class DownloadTest : public ::testing::Test {
protected:
    // Scans port 1 only, the port where Meter() attaches its meter.
    std::unique_ptr<MeterDriver> Driver(MeterModelId id)
    {
        rig.WriteSettings(ModelOf(id), "StartComm=1\r\nEndComm=1\r\n");
        auto d = CreateMeterDriver(id, rig.Options());
        d->NotifyWnd = rig.Wnd();
        return d;
    }
    int Meter(sim::Family family, const std::vector<std::string> &records, const std::string &id = "M-1")
    {
        MeterState s;
        s.family = family;
        s.meterId = id;
        s.records = records;
        return rig.Attach(1, s);
    }
    // Each test stores at most one meter, so item 0 is the only one checked.
    const TMeterDataItem &Item() { return rig.block->Block()->MeterItems[0]; }
    bool Logged(const MeterModel &model, const std::string &text)
    {
        const std::vector<std::string> log = rig.LogTexts(model);
        return std::find(log.begin(), log.end(), text) != log.end();
    }
    MeterRig rig;
};

// The reply text in front of the ACK, from the meter's side.
std::string DataText(const std::string &echo, const std::vector<std::string> &records)
{
    // Gives the echo, a blank, the record count and a separator, then each record followed by its
    // own separator. For example, "&EZ" with two records gives "&EZ 2\x1E<r1>\x1E<r2>\x1E".
    std::string text = echo + " " + std::to_string(records.size()) + "\x1E";
    for (const std::string &r : records)
        text += r + "\x1E";
    return text;
}

struct FamilyCase {
    const char *name;
    MeterModelId id;
    sim::Family family;
    const char *echo;
    std::vector<std::string> raw;
};

void PrintTo(const FamilyCase &c, std::ostream *os)
{
    *os << c.name;
}

class FamilyDownloadTest : public DownloadTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyDownloadTest, BlockItemHoldsTheExpectedBytes)
{
    const FamilyCase &c = GetParam();
    // AppHandle must survive the download, and the leftover text in Records must be wiped away by
    // it.
    rig.block->Block()->AppHandle = 0x1234;
    std::strcpy(rig.block->Block()->MeterItems[0].Records, "left over from before");
    Meter(c.family, c.raw, "A1B2C3");
    Driver(c.id)->GetMeterData();

    // Value-initialisation zeroes every byte, so the memcmp below fails if any byte of the
    // leftover text remains past the new records' terminator.
    TMeterDataItem expected{};
    expected.TotalRecords = 2;
    expected.ReceivedRecords = 2;
    expected.FieldCount = 4;
    expected.EndRecChar = '\r';
    expected.SepRecChar = '\x1E';
    const std::string check = sim::CheckValue(DataText(c.echo, c.raw));
    // CRCCheck holds the meter's check value, a CR, then the value computed here; the meter's
    // value is correct in this case, so the two halves match.
    std::strcpy(expected.CRCCheck, (check + "\r" + check).c_str());
    std::strcpy(expected.MeterID, "A1B2C3");
    std::strcpy(expected.FieldNames, "FDate,FTime,fOrdinalValue,FValueType");
    // Each record becomes "date time value type" ending in CRLF. kFirst {3,5,9,17,4,120,1,0}
    // becomes "2009-03-05 17:04:00 120 1".
    std::strcpy(expected.Records, "2009-03-05 17:04:00 120 1\r\n2010-12-31 23:59:00 88 2\r\n");

    EXPECT_EQ(rig.block->Block()->AppHandle, 0x1234u);
    EXPECT_EQ(rig.block->Block()->MeterCount, 1);
    EXPECT_EQ(FieldText(Item().CRCCheck), FieldText(expected.CRCCheck));
    EXPECT_EQ(FieldText(Item().Records), FieldText(expected.Records));
    EXPECT_EQ(std::memcmp(&Item(), &expected, sizeof expected), 0);
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
}

const Reading kFirst{3, 5, 9, 17, 4, 120, 1, 0};
const Reading kSecond{12, 31, 10, 23, 59, 88, 2, 0};

INSTANTIATE_TEST_SUITE_P(
    Families, FamilyDownloadTest,
    ::testing::Values(
        FamilyCase{"C", MeterModelId::VTQ, sim::Family::C, "&AZ", {sim::RecordA(kFirst), sim::RecordA(kSecond)}},
        FamilyCase{"E", MeterModelId::Zarnik, sim::Family::E, "&EZ", {sim::RecordB(kFirst), sim::RecordB(kSecond)}},
        FamilyCase{"DG", MeterModelId::Lumo, sim::Family::DG, "&GZ", {sim::RecordB(kFirst), sim::RecordB(kSecond)}}),
    [](const auto &info) { return std::string(info.param.name); });

// The driver judges no check value: the meter's digits go into the block as sent, beside the
// value computed here, and the importer compares them.
TEST_F(DownloadTest, WrongCheckValueIsStoredAsTheMeterSentIt)
{
    const std::vector<std::string> raw{sim::RecordB(kFirst)};
    const int meter = Meter(sim::Family::E, raw);
    rig.sim.AddFault(meter, Fault(FaultKind::BadCheck, "&EZ"));
    auto driver = Driver(MeterModelId::Zarnik);
    driver->GetMeterData();
    const std::string computed = sim::CheckValue(DataText("&EZ", raw));
    // The fault makes the meter send the correct value plus one, wrapped at 65536. The meter's
    // value comes first in the pair and the computed value second.
    const std::string sent = std::to_string((std::stoi(computed) + 1) % 65536);
    EXPECT_EQ(driver->CRCPair(), sent + "\r" + computed);
    EXPECT_EQ(FieldText(Item().CRCCheck), sent + "\r" + computed);
    EXPECT_EQ(FieldText(Item().Records), "2009-03-05 17:04:00 120 1\r\n");
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
}

TEST_F(DownloadTest, ShortRecordsBecomeEmptyLinesInReplyOrder)
{
    // The middle record has six fields. It becomes an empty line in its own position, and
    // ReceivedRecords still counts all three records.
    Meter(sim::Family::C, {"03 05 09 17 04 120 1", "03 05 09 17 04 120", "12 31 10 23 59 88 2"});
    Driver(MeterModelId::Xevo)->GetMeterData();
    EXPECT_EQ(FieldText(Item().Records), "2009-03-05 17:04:00 120 1\r\n\r\n2010-12-31 23:59:00 88 2\r\n");
    EXPECT_EQ(Item().ReceivedRecords, 3);
}

TEST_F(DownloadTest, BadFieldStoresEverythingButTheRecords)
{
    const int meter = Meter(sim::Family::E, {sim::RecordB(kFirst), sim::RecordB(kSecond)});
    rig.sim.AddFault(meter, Fault(FaultKind::BadRecordField, "&EZ"));
    auto driver = Driver(MeterModelId::Solix);
    driver->GetMeterData();
    const std::vector<Msg> &m = rig.Messages();
    ASSERT_GE(m.size(), 2u);
    // Error 101 precedes the done message, yet the meter still counts as found and every field
    // except Records is filled.
    EXPECT_EQ(m[m.size() - 2], ErrorMsg(101, 0));
    EXPECT_EQ(m.back(), DoneMsg(0, 1));
    EXPECT_EQ(rig.block->Block()->MeterCount, 1);
    EXPECT_EQ(Item().TotalRecords, 2);
    EXPECT_EQ(Item().ReceivedRecords, 2);
    EXPECT_EQ(FieldText(Item().MeterID), "M-1");
    EXPECT_EQ(FieldText(Item().FieldNames), kRecordFieldNames);
    EXPECT_FALSE(FieldText(Item().CRCCheck).empty());
    EXPECT_EQ(FieldText(Item().Records), "");
}

// A zero byte passes the check value but would end the block's record text inside a record: the
// reply is refused like one whose record does not convert, and none of its records is stored.
struct GarbledCase {
    const char *name;
    std::vector<std::string> records;
    std::optional<std::string> header;
    // ReceivedRecords expected after the refusal: the records in the reply are still counted even
    // though none is stored.
    int received;
};

void PrintTo(const GarbledCase &c, std::ostream *os)
{
    *os << c.name;
}

class GarbledReplyTest : public DownloadTest, public ::testing::WithParamInterface<GarbledCase> {};

TEST_P(GarbledReplyTest, StoresNoRecordAndReportsTheFailedReply)
{
    const GarbledCase &c = GetParam();
    MeterState s;
    s.family = sim::Family::C;
    s.meterId = "M-1";
    s.records = c.records;
    s.header = c.header;
    rig.Attach(1, s);
    auto driver = Driver(MeterModelId::Xevo);
    driver->GetMeterData();
    const std::vector<Msg> &m = rig.Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2], ErrorMsg(101, 0));
    EXPECT_EQ(m.back(), DoneMsg(0, 1));
    EXPECT_EQ(rig.block->Block()->MeterCount, 1);
    EXPECT_EQ(Item().ReceivedRecords, c.received);
    EXPECT_EQ(FieldText(Item().MeterID), "M-1");
    EXPECT_EQ(FieldText(Item().Records), "");
}

const std::string kGood = sim::RecordA(kFirst);
// The explicit length 21 keeps the embedded zero. The literal is split after \0 because "\05"
// would otherwise be read as a single octal escape.
const std::string kZeroInValue("12 31 99 23 59 12\0"
                               "5 0",
                               21);
// Same split: "\012" would otherwise be read as a single octal escape.
const std::string kZeroFirst("\0"
                             "12 31 99 23 59 125 0",
                             21);

INSTANTIATE_TEST_SUITE_P(
    Replies, GarbledReplyTest,
    ::testing::Values(GarbledCase{"BadYear", {kGood, "12 31 xx 23 59 125 0", kGood}, std::nullopt, 3},
                      GarbledCase{"ZeroInAValue", {kGood, kZeroInValue, kGood}, std::nullopt, 3},
                      GarbledCase{"ZeroOpensTheLastRecord", {kGood, kZeroFirst}, std::nullopt, 2},
                      GarbledCase{"ZeroInTheHeader", {kGood}, std::string(" 1\0", 3), 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DownloadTest, MeterIdKeepsThirtyOneCharacters)
{
    const std::string id40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    Meter(sim::Family::DG, {sim::RecordB(kFirst)}, id40);
    auto driver = Driver(MeterModelId::Dunel);
    driver->GetMeterData();
    // The driver keeps the whole 40-character ID, while the block field keeps only the first 31
    // characters.
    EXPECT_EQ(driver->MeterID(), id40);
    EXPECT_EQ(FieldText(Item().MeterID), id40.substr(0, 31));
}

TEST_F(DownloadTest, ReplyLargerThanTheBlockKeepsWholeLinesOnly)
{
    const int meter = Meter(sim::Family::E, {});
    // The reply is 120000 bytes, more than Records can hold.
    rig.sim.AddFault(meter, Fault(FaultKind::HugeReply, "&EZ").Size(120000));
    Driver(MeterModelId::ZarnikKin)->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));

    const std::string records = FieldText(Item().Records);
    ASSERT_LE(records.size(), sizeof Item().Records);
    // The stored text ends on a whole line. The log reports how many lines were dropped, and
    // TotalRecords equals the received count rather than the stored count.
    EXPECT_EQ(records.substr(records.size() - 2), "\r\n");
    const int stored = static_cast<int>(std::count(records.begin(), records.end(), '\n'));
    const int received = Item().ReceivedRecords;
    EXPECT_GT(received, stored);
    EXPECT_EQ(Item().TotalRecords, received);
    EXPECT_TRUE(Logged(ModelOf(MeterModelId::ZarnikKin),
                       "Records full: " + std::to_string(received - stored) + " lines not stored"));
}

TEST_F(DownloadTest, ReplyWithoutRecords)
{
    Meter(sim::Family::E, {});
    Driver(MeterModelId::VMK)->GetMeterData();
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
    EXPECT_EQ(Item().ReceivedRecords, 0);
    EXPECT_EQ(FieldText(Item().MeterID), "M-1");
    EXPECT_EQ(FieldText(Item().Records), "");
}

TEST_F(DownloadTest, ReplyWithoutSeparatorStoresOnlyTheCountAndId)
{
    const int meter = Meter(sim::Family::E, {sim::RecordB(kFirst)});
    // The framed reply "&EZ 0 " has no separator after its count. The meter is still counted and
    // its ID is stored, but FieldCount stays 0 and CRCCheck stays empty.
    rig.sim.AddFault(meter, Fault(FaultKind::RawReply, "&EZ").Bytes(sim::Frame("&EZ 0 ")));
    Driver(MeterModelId::Zarnik)->GetMeterData();
    EXPECT_EQ(rig.block->Block()->MeterCount, 1);
    EXPECT_EQ(FieldText(Item().MeterID), "M-1");
    EXPECT_EQ(Item().FieldCount, 0);
    EXPECT_EQ(FieldText(Item().CRCCheck), "");
}

TEST_F(DownloadTest, WithoutAMappedBlockTheReplyHandlingFails)
{
    ASSERT_EQ(ShareData, nullptr); // this test program never opens the shared block
    Meter(sim::Family::E, {sim::RecordB(kFirst)});
    rig.WriteSettings(ModelOf(MeterModelId::Zarnik), "StartComm=1\r\nEndComm=1\r\n");
    MeterDriverOptions options = rig.Options();
    // A default SharedMeterBlock with ShareData null has no mapped block. Handling the reply then
    // fails with error 101, but the done message still reports one meter found.
    options.Block = std::make_shared<SharedMeterBlock>();
    MeterDriver driver(ModelOf(MeterModelId::Zarnik), options);
    driver.NotifyWnd = rig.Wnd();
    driver.GetMeterData();
    const std::vector<Msg> &m = rig.Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2], ErrorMsg(101, 0));
    EXPECT_EQ(m.back(), DoneMsg(0, 1));
}

std::string Ruvo(int value, int flags)
{
    // flags is the eighth value of the Reading; the other values stay those of kFirst.
    return sim::RecordB(Reading{3, 5, 9, 17, 4, value, 1, flags});
}

TEST_F(DownloadTest, RuvoKeepsGlucoseAndCountsIt)
{
    // The records with 4096 among their flags (4096 and 4097) become empty lines and are not
    // counted, while those with 0, 8192 and 1 are kept. This gives TotalRecords 3 of 5 received.
    Meter(sim::Family::DG, {Ruvo(101, 0), Ruvo(102, 4096), Ruvo(103, 8192), Ruvo(104, 4097), Ruvo(105, 1)});
    Driver(MeterModelId::Ruvo)->GetMeterData();
    EXPECT_EQ(Item().TotalRecords, 3);
    EXPECT_EQ(Item().ReceivedRecords, 5);
    EXPECT_EQ(FieldText(Item().Records), "2009-03-05 17:04:00 101 1\r\n\r\n2009-03-05 17:04:00 103 1\r\n"
                                         "\r\n2009-03-05 17:04:00 105 1\r\n");
    // The progress total is 5, the header's count, not the 3 records kept.
    EXPECT_EQ(rig.Messages()[1], ReadMsg(0, 5)); // progress carries the header's count
}

TEST_F(DownloadTest, RuvoWithOnlyKetoneReadings)
{
    // Both records are dropped, leaving two empty lines and TotalRecords 0 of 2 received.
    Meter(sim::Family::DG, {Ruvo(101, 4096), Ruvo(102, 4096)});
    Driver(MeterModelId::Ruvo)->GetMeterData();
    EXPECT_EQ(Item().TotalRecords, 0);
    EXPECT_EQ(Item().ReceivedRecords, 2);
    EXPECT_EQ(FieldText(Item().Records), "\r\n\r\n");
}

TEST_F(DownloadTest, RuvoWithBadFlagsLeavesTheCountsAtZero)
{
    // Unlike the fault in a record field above, this failure leaves both counts at zero as well as
    // the records.
    Meter(sim::Family::DG, {Ruvo(101, 0), "0305091704 102 1 0 x 0"});
    Driver(MeterModelId::Ruvo)->GetMeterData();
    EXPECT_EQ(rig.Messages()[rig.Messages().size() - 2], ErrorMsg(101, 0));
    EXPECT_EQ(Item().TotalRecords, 0);
    EXPECT_EQ(Item().ReceivedRecords, 0);
    EXPECT_EQ(FieldText(Item().Records), "");
}

struct RangeCase {
    const char *name;
    MeterModelId id;
    std::string reply; // empty: the meter's own reply with its range "20"
    std::string value;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RangeQueryTest : public DownloadTest, public ::testing::WithParamInterface<RangeCase> {};

// GetRangeSetting exists only on the concrete classes. static_cast does no check at run time, so
// the model id must create exactly that class.
template <typename T>
void QueryRange(MeterDriver &driver, std::string &value)
{
    static_cast<T &>(driver).GetRangeSetting(value);
}

TEST_P(RangeQueryTest, ValueOfTheReply)
{
    const RangeCase &c = GetParam();
    const int meter = Meter(sim::Family::DG, {});
    const std::string command = ModelOf(c.id).RangeCommand;
    if (!c.reply.empty())
        rig.sim.AddFault(meter, Fault(FaultKind::RawReply, command).Bytes(c.reply));
    // Preset to 7 to show that a range query writes nothing into the block.
    rig.block->Block()->MeterCount = 7;
    auto driver = Driver(c.id);
    std::string value = "before";
    if (c.id == MeterModelId::Sibra)
        QueryRange<TVorlenSibraMeter>(*driver, value);
    else
        QueryRange<TVorlenDravoMeter>(*driver, value);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(rig.Messages(), std::vector<Msg>{PortMsg(1, 1)}); // no done message
    EXPECT_EQ(rig.block->Block()->MeterCount, 7);               // the block is left alone
    // The last frame sent is the model's range command followed by a blank.
    EXPECT_EQ(rig.sim.Frames(meter).back(), sim::Frame(command + " "));
}

// The meter's own reply gives "20". With no blank before the ACK the value comes out as "2", and
// with no ACK it comes out empty. The Dravo reply "&F) 12 " gives "12".
INSTANTIATE_TEST_SUITE_P(Replies, RangeQueryTest,
                         ::testing::Values(RangeCase{"Sibra", MeterModelId::Sibra, "", "20"},
                                           RangeCase{"SibraNoBlankBeforeAck", MeterModelId::Sibra, sim::Frame("&F3 20"),
                                                     "2"},
                                           RangeCase{"SibraNoAck", MeterModelId::Sibra, "&F3 20 1234\r", ""},
                                           RangeCase{"Dravo", MeterModelId::Dravo, sim::Frame("&F) 12 "), "12"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DownloadTest, RangeQueryWhileBusyLeavesTheTextAlone)
{
    Meter(sim::Family::DG, {sim::RecordB(kFirst)});
    auto driver = Driver(MeterModelId::Sibra);
    std::string value = "kept";
    // Each port progress message arrives while the download is running, so the range query made
    // there finds the driver busy. The query leaves "kept" unchanged and the download still
    // completes.
    rig.onMessage = [&](const WinMessage &m) {
        if (m.Msg == WM_METER_PORT_PROGRESS)
            static_cast<TVorlenSibraMeter &>(*driver).GetRangeSetting(value);
    };
    driver->GetMeterData();
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(rig.Messages().back(), DoneMsg(0, 1));
}

} // namespace
} // namespace vmk::test
