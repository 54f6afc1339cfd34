// The meter libraries as a host program runs them: loaded by meter-host, talking to simulated
// meters.

#include "library_rig.h"

#include "platform/share_block.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk::test {
namespace {

using sim::MeterState;
using sim::Reading;

// These four names should appear as each item's FieldNames, matching the FieldCount=4 in its
// Counts text.
constexpr char kFieldNames[] = "FDate,FTime,fOrdinalValue,FValueType";
// Silent ports give up sooner, still leaving a busy machine time to answer.
constexpr char kQuickWait[] = "WAITTIMEOUT=500\r\n";

// Each value becomes one record, made in the library's own format by RecordOf. The records share
// one date and time and differ only in value. The host later shows value 103 as "2010-12-31
// 23:59:01 103 1".
MeterState MeterWith(const LibraryCase &library, const std::string &id, std::vector<int> values)
{
    MeterState s;
    s.meterId = id;
    for (const int v : values)
        s.records.push_back(RecordOf(library, Reading{12, 31, 10, 23, 59, v, 1, 0}));
    return s;
}

// Read progress of a reply with n records: the header's separator, then one per record.
void AddReadProgress(std::vector<Msg> &messages, int n)
{
    // The loop runs n + 1 times. n = 2 gives ReadMsg(0,2), ReadMsg(1,2) and ReadMsg(2,2), and a
    // meter with no records still gives ReadMsg(0,0).
    for (int r = 0; r <= n; ++r)
        messages.push_back(ReadMsg(r, n));
}

// gtest builds a new fixture for each test, so every test starts with its own rig and simulated
// meters.
class EachLibrary : public ::testing::TestWithParam<LibraryCase> {
protected:
    const LibraryCase &Library() const { return GetParam(); }
    LibraryRig rig;
};

// Each instance is named after the library's Name, so a failure shows which library it came from.
INSTANTIATE_TEST_SUITE_P(Libraries, EachLibrary, ::testing::ValuesIn(AllLibraries()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_P(EachLibrary, DownloadFillsOneItemPerMeterAndTriesEveryPort)
{
    // The settings give no port range, and the expected messages below show a scan of ports 1 to
    // 15.
    rig.WriteSettings(Library(), kQuickWait);
    rig.Attach(3, Library(), MeterWith(Library(), "THREE", {103, 113}));
    rig.Attach(7, Library(), MeterWith(Library(), "SEVEN", {107}));
    // Ports 8 to 11 open but stay silent; 12 to 15, like 1 and 2, have nothing to open.
    for (int com = 8; com <= 11; ++com)
        rig.AttachSilent(com);

    // RunHost starts meter-host with the listed calls in order. On a failure the host's output is
    // printed.
    const HostRun run = rig.RunHost(Library(), {"GetMeterData"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;

    std::vector<Msg> expected;
    // Every port gets a port message. A meter adds its read progress after it, and a port that
    // opens but stays silent adds ErrorMsg(2, port).
    for (int port = 1; port <= 15; ++port) {
        expected.push_back(PortMsg(port, 15));
        if (port == 3)
            AddReadProgress(expected, 2);
        if (port == 7)
            AddReadProgress(expected, 1);
        if (port >= 8 && port <= 11)
            expected.push_back(ErrorMsg(2, port));
    }
    // The first argument is 0 for a download (clear and shutdown use 1 and 2 further down). The
    // second is the number of meters that answered.
    expected.push_back(DoneMsg(0, 2));
    EXPECT_EQ(run.Messages, expected);

    ASSERT_EQ(run.Calls.size(), 1u);
    ASSERT_TRUE(run.Calls[0].Block);
    const HostBlock &block = *run.Calls[0].Block;
    ASSERT_FALSE(block.Nil);
    // The block's AppHandle is still 0, since no program process wrote one before the host ran.
    EXPECT_EQ(block.AppHandle, 0u);
    EXPECT_EQ(block.MeterCount, 2);
    ASSERT_EQ(block.Items.size(), 2u);
    const HostItem &first = block.Items.at(0);
    // Both counts are 2 because the meter on port 3 was given two values.
    EXPECT_EQ(first.Counts, "TotalRecords=2 ReceivedRecords=2 FieldCount=4 EndRecChar=13 SepRecChar=30");
    EXPECT_EQ(first.MeterID, "THREE");
    EXPECT_EQ(first.FieldNames, kFieldNames);
    EXPECT_EQ(first.Records, (std::vector<std::string>{"2010-12-31 23:59:01 103 1", "2010-12-31 23:59:01 113 1"}));
    // CRCCheck holds two parts split by '\r', and the two parts must be equal.
    const size_t cr = first.CRCCheck.find('\r');
    ASSERT_NE(cr, std::string::npos) << first.CRCCheck;
    EXPECT_EQ(first.CRCCheck.substr(0, cr), first.CRCCheck.substr(cr + 1));
    // Items come in the order of the scan, so port 7's meter is second.
    const HostItem &second = block.Items.at(1);
    EXPECT_EQ(second.MeterID, "SEVEN");
    EXPECT_EQ(second.Records, std::vector<std::string>{"2010-12-31 23:59:01 107 1"});
}

TEST_P(EachLibrary, ClockAndTypeComeFromTheLastMeterAndGoToNobodyBeforeABlockCall)
{
    // Only ports 1 to 5 are scanned, so every port message below has a total of 5.
    rig.WriteSettings(Library(), "StartComm=1\r\nEndComm=5\r\n");
    MeterState early = MeterWith(Library(), "EARLY", {});
    early.clock = "10-12-31 23:59";
    early.type = "G1";
    MeterState late = MeterWith(Library(), "LATE", {120});
    late.clock = "11-01-02 03:04";
    late.type = "K7 plus";
    rig.Attach(2, Library(), early);
    rig.Attach(4, Library(), late);

    // Two reads come before the download, and one more comes after it.
    const HostRun run = rig.RunHost(Library(), {"GetMeterTime", "GetMeterType", "GetMeterData", "GetMeterTime"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Calls.size(), 4u);
    // Both meters have a clock, and the value comes from LATE on port 4, the last one scanned.
    EXPECT_EQ(run.Calls[0].Value, "11-01-02 03:04");
    EXPECT_EQ(run.Calls[1].Value, "K7 plus");
    EXPECT_EQ(run.Calls[3].Value, "11-01-02 03:04");

    // The first two reads had no window yet; the read after the download reports its ports to
    // the download's window but posts no done message.
    std::vector<Msg> expected;
    for (int port = 1; port <= 5; ++port) {
        expected.push_back(PortMsg(port, 5));
        if (port == 2)
            AddReadProgress(expected, 0);
        if (port == 4)
            AddReadProgress(expected, 1);
    }
    expected.push_back(DoneMsg(0, 2));
    // The clock read after the download scans the ports again, so the port messages repeat with no
    // read progress.
    for (int port = 1; port <= 5; ++port)
        expected.push_back(PortMsg(port, 5));
    EXPECT_EQ(run.Messages, expected);

    // A meter without readings still gets its item, with no record lines and no error.
    const HostBlock &block = *run.Calls[2].Block;
    // The count includes EARLY even though it has no readings.
    EXPECT_EQ(block.MeterCount, 2);
    const HostItem &empty = block.Items.at(0);
    EXPECT_EQ(empty.MeterID, "EARLY");
    EXPECT_EQ(empty.Counts, "TotalRecords=0 ReceivedRecords=0 FieldCount=4 EndRecChar=13 SepRecChar=30");
    EXPECT_EQ(empty.FieldNames, kFieldNames);
    EXPECT_TRUE(empty.Records.empty());
    EXPECT_EQ(block.Items.at(1).MeterID, "LATE");
}

TEST_P(EachLibrary, SetClockSendsThePrefixAndTheTextToEveryMeter)
{
    rig.WriteSettings(Library(), "StartComm=1\r\nEndComm=3\r\n");
    // Attach returns the simulator's id for the meter, and the checks below use that id.
    const int a = rig.Attach(1, Library(), MeterWith(Library(), "A", {}));
    const int b = rig.Attach(3, Library(), MeterWith(Library(), "B", {}));

    const HostRun run = rig.RunHost(Library(), {"SetMeterTime=11-02-03 04:05"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // Both frames end in a blank: the identify command, then the library's clock prefix with the
    // text.
    const std::string identify = sim::Frame(std::string(Library().Identify) + " ");
    const std::string setClock = sim::Frame(Library().SetClockPrefix + std::string("11-02-03 04:05 "));
    for (const int meter : {a, b}) {
        // Each meter gets exactly these two frames, in this order.
        EXPECT_EQ(rig.sim.Frames(meter), (std::vector<std::string>{identify, setClock}));
        EXPECT_EQ(rig.sim.State(meter).clock, "11-02-03 04:05");
    }
    // This run makes no block call, so no window receives anything.
    EXPECT_TRUE(run.Messages.empty());
}

// A meter that never answers the command is not counted; one whose records do not convert is
// counted and keeps its item without record lines; either way the scan goes on. The log shows
// the library's own model in its version line and its words.
TEST_P(EachLibrary, FailingMetersDoNotEndTheScan)
{
    rig.WriteSettings(Library(), "StartComm=1\r\nEndComm=3\r\n");
    const int mute = rig.Attach(1, Library(), MeterWith(Library(), "MUTE", {101}));
    // MUTE stays silent only to the library's data command, so it still answers the commands
    // before it.
    rig.sim.AddFault(mute, sim::Fault(sim::FaultKind::Silence, Library().Data));
    const int bad = rig.Attach(2, Library(), MeterWith(Library(), "BAD", {102, 112}));
    rig.sim.AddFault(bad, sim::Fault(sim::FaultKind::BadRecordField, Library().Data));
    rig.Attach(3, Library(), MeterWith(Library(), "GOOD", {103}));

    const HostRun run = rig.RunHost(Library(), {"GetMeterData"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // Port 1 gives ErrorMsg(3, 1). Port 2 sends full progress for both records and then
    // ErrorMsg(101, 0).
    std::vector<Msg> expected{PortMsg(1, 3), ErrorMsg(3, 1), PortMsg(2, 3)};
    AddReadProgress(expected, 2);
    expected.push_back(ErrorMsg(101, 0));
    expected.push_back(PortMsg(3, 3));
    AddReadProgress(expected, 1);
    expected.push_back(DoneMsg(0, 2));
    EXPECT_EQ(run.Messages, expected);

    const HostBlock &block = *run.Calls.at(0).Block;
    // MUTE is not counted, so the count is 2 and BAD takes the first item.
    EXPECT_EQ(block.MeterCount, 2);
    ASSERT_EQ(block.Items.size(), 2u);
    const HostItem &failed = block.Items.at(0);
    EXPECT_EQ(failed.MeterID, "BAD");
    EXPECT_EQ(failed.Counts, "TotalRecords=2 ReceivedRecords=2 FieldCount=4 EndRecChar=13 SepRecChar=30");
    EXPECT_EQ(failed.FieldNames, kFieldNames);
    EXPECT_TRUE(failed.Records.empty());
    EXPECT_EQ(block.Items.at(1).MeterID, "GOOD");
    EXPECT_EQ(block.Items.at(1).Records, std::vector<std::string>{"2010-12-31 23:59:01 103 1"});

    const std::string log = ReadTextFile(rig.LogFile(Library()));
    EXPECT_NE(log.find(std::string(" ") + Library().Version + "\r\n"), std::string::npos);
    // The log line names the first port, followed directly by the library's own reply timeout
    // text.
    EXPECT_NE(log.find(std::string(" COMM1") + Library().ReplyTimeout + "\r\n"), std::string::npos);
    // A library whose StepLines is false must not write these lines, and one whose StepLines is
    // true must write them.
    EXPECT_EQ(log.find(" >>\r\n") != std::string::npos, Library().StepLines);
    EXPECT_EQ(log.find(" \xB4\xA6\xC0\xED:") != std::string::npos, Library().StepLines); // 处理:
}

// A zero byte inside a record passes the check value: the reply is refused like one whose records
// do not convert, its meter keeps an item without record lines, and the scan goes on.
TEST_P(EachLibrary, AReplyWithAZeroByteIsRefusedAndTheScanGoesOn)
{
    rig.WriteSettings(Library(), "StartComm=1\r\nEndComm=2\r\n");
    MeterState zero = MeterWith(Library(), "ZERO", {102, 112});
    std::string &record = zero.records.front();
    // The zero goes after the '1' of " 102 ", so the value text reads '1', NUL, '0', '2'. Only the
    // first record is changed, yet the item below keeps no record lines at all.
    record.insert(record.find(" 102 ") + 2, 1, '\0');
    rig.Attach(1, Library(), zero);
    rig.Attach(2, Library(), MeterWith(Library(), "GOOD", {103}));

    const HostRun run = rig.RunHost(Library(), {"GetMeterData"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<Msg> expected{PortMsg(1, 2)};
    AddReadProgress(expected, 2);
    // This is the same error message a record that does not convert gives.
    expected.push_back(ErrorMsg(101, 0));
    expected.push_back(PortMsg(2, 2));
    AddReadProgress(expected, 1);
    expected.push_back(DoneMsg(0, 2));
    EXPECT_EQ(run.Messages, expected);

    const HostBlock &block = *run.Calls.at(0).Block;
    ASSERT_EQ(block.Items.size(), 2u);
    const HostItem &refused = block.Items.at(0);
    EXPECT_EQ(refused.MeterID, "ZERO");
    EXPECT_EQ(refused.Counts, "TotalRecords=2 ReceivedRecords=2 FieldCount=4 EndRecChar=13 SepRecChar=30");
    EXPECT_TRUE(refused.Records.empty());
    EXPECT_EQ(block.Items.at(1).Records, std::vector<std::string>{"2010-12-31 23:59:01 103 1"});
}

TEST(LibraryHost, FifthMeterIsStoredInTheFirstItemAgain)
{
    LibraryRig rig;
    // Five meters are attached on ports 1 to 5, one more than the block's four items.
    rig.WriteSettings(Orvane(), "StartComm=1\r\nEndComm=5\r\n");
    for (int com = 1; com <= 5; ++com)
        rig.Attach(com, Orvane(), MeterWith(Orvane(), "M" + std::to_string(com), {100 + com}));

    const HostRun run = rig.RunHost(Orvane(), {"GetMeterData"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_FALSE(run.Messages.empty());
    // The done message reports 1 found, the same number as MeterCount, though five meters
    // answered.
    EXPECT_EQ(run.Messages.back(), DoneMsg(0, 1));
    const HostBlock &block = *run.Calls.at(0).Block;
    EXPECT_EQ(block.MeterCount, 1);
    // The block still has four items. M1 has been replaced by M5 in item 0, and M2 to M4 stay
    // where they were.
    ASSERT_EQ(block.Items.size(), 4u);
    EXPECT_EQ(block.Items.at(0).MeterID, "M5");
    EXPECT_EQ(block.Items.at(0).Records, std::vector<std::string>{"2010-12-31 23:59:01 105 1"});
    EXPECT_EQ(block.Items.at(1).MeterID, "M2");
    EXPECT_EQ(block.Items.at(2).MeterID, "M3");
    EXPECT_EQ(block.Items.at(3).MeterID, "M4");
}

TEST(LibraryHost, ClearAndShutdownReachEveryMeter)
{
    LibraryRig rig;
    // Ports 2 to 4 give three port messages per call, each with a total of 3.
    rig.WriteSettings(Xevo(), "StartComm=2\r\nEndComm=4\r\n");
    const int a = rig.Attach(2, Xevo(), MeterWith(Xevo(), "A", {120}));
    const int b = rig.Attach(4, Xevo(), MeterWith(Xevo(), "B", {130}));

    const HostRun run = rig.RunHost(Xevo(), {"ClearMeterData", "ShutdownMeter"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<Msg> expected;
    // Clearing ends with done code 1 and shutdown with code 2, and each reports both meters as
    // found.
    for (const int code : {1, 2}) {
        for (int port = 2; port <= 4; ++port)
            expected.push_back(PortMsg(port, 3));
        expected.push_back(DoneMsg(code, 2));
    }
    EXPECT_EQ(run.Messages, expected);
    for (const HostCall &call : run.Calls) {
        // Neither call fills the block: the count is 0 and there are no items.
        EXPECT_EQ(call.Block->MeterCount, 0) << call.Call;
        EXPECT_TRUE(call.Block->Items.empty()) << call.Call;
    }
    for (const int meter : {a, b}) {
        EXPECT_TRUE(rig.sim.State(meter).records.empty());
        // Both commands reached each meter: its records are gone and it is asleep.
        EXPECT_TRUE(rig.sim.State(meter).asleep);
    }
}

TEST(LibraryHost, ClockTextIsCutToTheHostsBuffer)
{
    struct Case {
        size_t length, expected;
    };
    // Each length, from exactly 255 up to 300, comes back as its first 255 characters.
    for (const Case c : {Case{255, 255}, Case{256, 255}, Case{300, 255}}) {
        LibraryRig rig;
        rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
        std::string clock;
        for (size_t i = 0; i < c.length; ++i)
            clock += static_cast<char>('A' + i % 26);
        MeterState s = MeterWith(Zarnik(), "LONG", {});
        s.clock = clock;
        rig.Attach(1, Zarnik(), s);

        const HostRun run = rig.RunHost(Zarnik(), {"GetMeterTime"});
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(run.Calls.size(), 1u);
        // Overrun being false means the library wrote nothing past the host's buffer.
        EXPECT_FALSE(run.Calls[0].Overrun) << c.length;
        EXPECT_EQ(run.Calls[0].Value, clock.substr(0, c.expected)) << c.length;
    }
}

// Texts that could end the frame early or carry a second command are not sent at all; the
// others go out as they are, the frame trimming only the blanks at the command's ends.
TEST(LibraryHost, SetClockRefusesUnsafeTextsAndSendsTheOthers)
{
    LibraryRig rig;
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, Zarnik(), MeterWith(Zarnik(), "M", {120}));
    // Sixty-four bytes is the longest text that is sent. The first call adds one more byte and is
    // refused as 65 bytes.
    const std::string longest(64, '1');

    const HostRun run = rig.RunHost(Zarnik(), {"SetMeterTime=" + longest + "2", "SetMeterTime=12:00\r&EJ",
                                               "SetMeterTime=12:00\x06"
                                               "1",
                                               "SetMeterTime=" + longest, "SetMeterTime=  12:00  ", "SetMeterTime="});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string identify = sim::Frame("&EB ");
    // Refused texts send nothing, not even the identify frame. The three texts that are sent each
    // come after an identify. The padded text keeps its leading blanks, and the empty text sends
    // the prefix alone.
    EXPECT_EQ(rig.sim.Frames(meter),
              (std::vector<std::string>{identify, sim::Frame("&EC " + longest + " "), identify,
                                        sim::Frame("&EC   12:00 "), identify, sim::Frame("&EC ")}));
    // No refused text carried a second command to the meter, and its one record is untouched.
    EXPECT_EQ(rig.sim.State(meter).records.size(), 1u);
    const std::string log = ReadTextFile(rig.LogFile(Zarnik()));
    EXPECT_NE(log.find("SetMeterTime refused: text of 65 bytes"), std::string::npos);
    EXPECT_NE(log.find("SetMeterTime refused: text with control characters"), std::string::npos);
}

// The desktop program made the block for one meter: the library cannot map four.
TEST(LibraryHost, ProgramSizeBlockIsHandedAsNil)
{
    LibraryRig rig;
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=2\r\n");
    const int meter = rig.Attach(2, Zarnik(), MeterWith(Zarnik(), "M", {120}));
    // This process creates the block first, at the program's smaller size.
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    ASSERT_NE(ShareData, nullptr);
    // The handle is set here so the test can check that the library left the block alone.
    ShareData->AppHandle = 4242;

    const HostRun run = rig.RunHost(Zarnik(), {"GetMeterData", "ClearMeterData", "ShutdownMeter"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Calls.size(), 3u);
    for (const HostCall &call : run.Calls) {
        ASSERT_TRUE(call.Block) << call.Call;
        EXPECT_TRUE(call.Block->Nil) << call.Call;
    }
    // The download posts its done message with 0 found and scans no port. Clear and shutdown still
    // scan both ports and report the one meter.
    std::vector<Msg> expected{DoneMsg(0, 0)};
    for (const int code : {1, 2}) {
        expected.push_back(PortMsg(1, 2));
        expected.push_back(PortMsg(2, 2));
        expected.push_back(DoneMsg(code, 1));
    }
    EXPECT_EQ(run.Messages, expected);
    EXPECT_TRUE(rig.sim.State(meter).records.empty());
    EXPECT_TRUE(rig.sim.State(meter).asleep);
    // Neither the handle nor the count was changed by any of the three calls.
    EXPECT_EQ(ShareData->AppHandle, 4242u);
    EXPECT_EQ(ShareData->MeterCount, 0);
    CloseShareData();
}

// A block the user does not own alone (here: open to others) is handed as nil, and the library's
// log says whose it is.
TEST(LibraryHost, ABlockOpenToOthersIsHandedAsNilAndLogged)
{
    LibraryRig rig;
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    // O_EXCL makes sure this test creates the object itself rather than finding an old one.
    const int fd = shm_open(rig.ShmName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kLibraryBlockSize), 0);
    // fchmod sets the mode exactly, while shm_open's mode is reduced by the umask.
    ASSERT_EQ(fchmod(fd, 0666), 0);
    ASSERT_EQ(flock(fd, LOCK_SH), 0);

    const HostRun run = rig.RunHost(Zarnik(), {"GetMeterData"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.Errors;
    ASSERT_EQ(run.Calls.size(), 1u);
    ASSERT_TRUE(run.Calls[0].Block);
    EXPECT_TRUE(run.Calls[0].Block->Nil);
    const std::string log = ReadTextFile(rig.LogFile(Zarnik()));
    // The log names the object and, on the next check, its mode.
    EXPECT_NE(log.find("the shared meter block is not this user's own: " + rig.ShmName()), std::string::npos) << log;
    EXPECT_NE(log.find("mode 0666"), std::string::npos) << log;
    // The test made the object, so it closes and removes it here.
    close(fd);
    shm_unlink(rig.ShmName().c_str());
}

// The host's window endpoint lives in the user's endpoint folder; a folder others may enter is
// refused, and the host says so instead of calling the library.
TEST(LibraryHost, AnEndpointFolderOpenToOthersIsRefusedWithItsReason)
{
    LibraryRig rig;
    TempDir runtime;
    // This is the endpoint folder inside the temporary runtime folder set below.
    const std::string folder = runtime.file("VorlenDMS");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // chmod is used after mkdir because mkdir's mode is reduced by the umask, and the folder must
    // really be open to all.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    const HostRun run = rig.RunHost(Zarnik(), {"GetMeterData"});
    // Exit code 2 with no calls means the host stopped before it called the library at all.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Calls.empty());
    EXPECT_NE(run.Errors.find("cannot open a window endpoint: " + folder + " is open to other users"),
              std::string::npos)
        << run.Errors;
}

// The host and this process map one block: the host's download is seen here, the program's
// window handle survives the library's clear, and the block is gone when both have let go.
TEST(LibraryHost, LibraryWritesTheSharedBlock)
{
    LibraryRig rig;
    rig.WriteSettings(Xevo(), "StartComm=1\r\nEndComm=1\r\n");
    rig.Attach(1, Xevo(), MeterWith(Xevo(), "SHARED", {99}));
    ASSERT_TRUE(OpenShareData(kLibraryBlockSize));
    ASSERT_NE(ShareData, nullptr);
    ShareData->AppHandle = 777;
    // A value is put in item 3, which the one-meter download below does not fill, to see whether
    // the download resets it.
    ShareData->MeterItems[3].FieldCount = 9;

    const HostRun run = rig.RunHost(Xevo(), {"GetMeterData"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Calls.at(0).Block->AppHandle, 777u);
    EXPECT_EQ(run.Calls.at(0).Block->Items.size(), 1u);
    EXPECT_EQ(ShareData->MeterCount, 1);
    EXPECT_STREQ(ShareData->MeterItems[0].MeterID, "SHARED");
    // The download set the unused item back to 0, while the handle above kept 777.
    EXPECT_EQ(ShareData->MeterItems[3].FieldCount, 0);
    CloseShareData();

    // This process has closed its view, so the host makes a new block: its handle is 0, and the
    // object is removed when the host ends.
    const HostRun alone = rig.RunHost(Xevo(), {"GetMeterData"});
    EXPECT_EQ(alone.Calls.at(0).Block->AppHandle, 0u);
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + rig.ShmName()));
}

TEST(LibraryHost, FailedStartLeavesTheHostRunning)
{
    LibraryRig rig;
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    const int meter = rig.Attach(1, Zarnik(), MeterWith(Zarnik(), "M", {120}));
    // No shared memory object can have a name this long, so the block cannot be created.
    ScopedEnv badName("VMK_SHM_NAME", "/" + std::string(300, 'n'));

    // Two block calls and two text calls run while the library has no block.
    const HostRun run = rig.RunHost(Zarnik(), {"GetMeterData", "GetMeterTime", "SetMeterTime=12:00", "ClearMeterData"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Calls.size(), 4u);
    EXPECT_TRUE(run.Calls[0].Block->Nil);
    // A clock read with no started library returns an empty text.
    EXPECT_EQ(run.Calls[1].Value, "");
    EXPECT_TRUE(run.Calls[3].Block->Nil);
    // A host that waits for the done message of a block call gets it.
    EXPECT_EQ(run.Messages, (std::vector<Msg>{DoneMsg(0, 0), DoneMsg(1, 0)}));
    // The library never opened the meter's port.
    EXPECT_TRUE(rig.sim.Frames(meter).empty());
    EXPECT_NE(ReadTextFile(rig.LogFile(Zarnik())).find("Library not started"), std::string::npos);
}

// More read progress than the library keeps waiting for a host that reads only after the call:
// the later progress merges into the latest, and the done message still comes, last.
TEST(LibraryHost, LongReplyStillEndsWithDone)
{
    LibraryRig rig;
    rig.WriteSettings(Zarnik(), "StartComm=1\r\nEndComm=1\r\n");
    // Without merging, 12000 records would post 12001 progress messages, plus a port message and a
    // done message.
    constexpr int kRecords = 12000;
    std::vector<int> values;
    for (int i = 0; i < kRecords; ++i)
        values.push_back(100 + i % 400);
    rig.Attach(1, Zarnik(), MeterWith(Zarnik(), "LONG", values));

    const HostRun run = rig.RunHost(Zarnik(), {"GetMeterData"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output.substr(0, 2000);
    ASSERT_GE(run.Messages.size(), 3u);
    EXPECT_EQ(run.Messages.front(), PortMsg(1, 1));
    EXPECT_EQ(run.Messages.back(), DoneMsg(0, 1));
    // Whatever was merged, the last progress before done reports every record.
    EXPECT_EQ(run.Messages[run.Messages.size() - 2], ReadMsg(kRecords, kRecords));
    // This limit is below the 12003 messages that would come without merging, so some progress
    // must merge.
    EXPECT_LE(run.Messages.size(), 10100u);
    int64_t last = -1;
    // Only the messages between the port message and the done message are checked. Each must be
    // read progress, with a received count higher than the one before.
    for (size_t i = 1; i + 1 < run.Messages.size(); ++i) {
        const auto &[msg, received, total] = run.Messages[i];
        // std::get<0> takes just the message kind, so any counts match here.
        ASSERT_EQ(msg, std::get<0>(ReadMsg(0, 0))) << "message " << i;
        EXPECT_GT(received, last);
        last = received;
    }
    EXPECT_EQ(run.Calls.at(0).Block->MeterCount, 1);
}

TEST(LibraryHost, LogGoesToTheExistingPerUserFolderOnly)
{
    LibraryRig rig;
    rig.WriteSettings(Orvane(), "StartComm=1\r\nEndComm=1\r\n");
    rig.Attach(1, Orvane(), MeterWith(Orvane(), "M", {120}));

    const HostRun logged = rig.RunHost(Orvane(), {"GetMeterType"});
    // The meter type comes back even though only the default type was given.
    EXPECT_EQ(logged.Calls.at(0).Value, "G1");
    const std::string log = ReadTextFile(rig.LogFile(Orvane()));
    EXPECT_NE(log.find("Dll Version: 1.4"), std::string::npos);
    // The log names the settings file the library read, found under the program folder's Dll
    // PlugIn folder.
    EXPECT_NE(log.find("Reading " + rig.ProgramFolder() + "Dll PlugIn/ZovIdare_VorlenOrvane.ini"), std::string::npos);
    EXPECT_NE(log.find("COM1-1"), std::string::npos);

    // After this the per-user folder is gone, and the library must run without a log.
    std::filesystem::remove_all(rig.PerUserFolder() + "VorlenDMS");
    const HostRun unlogged = rig.RunHost(Orvane(), {"GetMeterType"});
    EXPECT_EQ(unlogged.ExitCode, 0);
    EXPECT_EQ(unlogged.Calls.at(0).Value, "G1");
    // The library did not make the folder again to write its log.
    EXPECT_FALSE(std::filesystem::exists(rig.PerUserFolder() + "VorlenDMS"));
}

} // namespace
} // namespace vmk::test
