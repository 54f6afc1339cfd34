/*
 * Checks LoadSettings, which reads the [METER] section of a model's ini under "Dll PlugIn" in the
 * program folder. Keys that are missing or unreadable keep their defaults, and the comm string and
 * port range are logged. The fixture gives each test its own folder and meter.log. Write adds the
 * section header, and LastLogLine returns the last log line without its stamp. Parameterized key
 * cases cover parsing rules, and further tests cover per-class keys and the four lines a new
 * driver logs.
 */
#include "meters/meter_driver.h"
#include "meters/meter_settings.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>

namespace vmk::test {
namespace {

class MeterSettingsTest : public ::testing::Test {
protected:
    // Creates the folder MeterSettingsPath points into, so that Write does not depend on it
    // already existing.
    MeterSettingsTest() { std::filesystem::create_directories(ProgramFolder() + "Dll PlugIn"); }
    std::string ProgramFolder() const { return dir.file("prog/"); }
    Tlog Log() const { return Tlog(dir.file("meter.log")); }
    void Write(const MeterModel &model, const std::string &lines) const
    {
        WriteTextFile(MeterSettingsPath(ProgramFolder(), model), "[METER]\r\n" + lines);
    }
    TDllIni Load(const MeterModel &model) const { return LoadSettings(ProgramFolder(), model, Log()); }
    std::string LastLogLine() const
    {
        const std::string log = ReadTextFile(dir.file("meter.log"));
        const size_t end = log.rfind("\r\n");
        const size_t start = log.rfind("\r\n", end - 1);
        // end is the last CRLF and start the one before it; 2 skips that CRLF and 24 the stamp. A
        // log ending "<stamp>9600,n,8,1 COM1-15\r\n" gives "9600,n,8,1 COM1-15". A CRLF must come
        // before the last line.
        return log.substr(start + 2 + 24, end - start - 2 - 24);
    }
    TempDir dir;
};

const MeterModel &Zarnik()
{
    return ModelOf(MeterModelId::Zarnik);
}

TEST_F(MeterSettingsTest, MissingFileGivesTheDefaults)
{
    const TDllIni s = Load(Zarnik());
    EXPECT_EQ(s.CommStr, "9600,n,8,1");
    EXPECT_EQ(s.MeterName, "Default");
    EXPECT_EQ(s.MeterDesc, "Default");
    EXPECT_EQ(s.EndRecChar, '\r');
    EXPECT_EQ(s.SepRecChar, '\x1E');
    EXPECT_EQ(s.MaxRecord, 300);
    EXPECT_EQ(s.MaxCommNums, 15);
    EXPECT_EQ(s.StartComm, 1);
    EXPECT_EQ(s.EndComm, 15);
    EXPECT_EQ(s.WaitTimeout, 2000);
    EXPECT_EQ(LastLogLine(), "9600,n,8,1 COM1-15");
}

struct KeyCase {
    const char *name;
    std::string lines;
    // Picks the value to compare and widens it to int32_t, so char and integer keys share one case
    // type.
    std::function<int32_t(const TDllIni &)> field;
    int32_t expected;
};
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsKeyTest : public MeterSettingsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsKeyTest, ReadsTheValue)
{
    Write(Zarnik(), GetParam().lines);
    EXPECT_EQ(GetParam().field(Load(Zarnik())), GetParam().expected);
}

int32_t Sep(const TDllIni &s)
{
    // Going through unsigned char keeps a separator above 0x7F in 0-255 instead of negative.
    return static_cast<unsigned char>(s.SepRecChar);
}
int32_t End(const TDllIni &s)
{
    return static_cast<unsigned char>(s.EndRecChar);
}
int32_t Start(const TDllIni &s)
{
    return s.StartComm;
}
int32_t Stop(const TDllIni &s)
{
    return s.EndComm;
}
int32_t Wait(const TDllIni &s)
{
    return s.WaitTimeout;
}

// 266 keeps its low eight bits, 266 & 0xFF = 0x0A. Hex may be written 0x3 or $A (10). A word or an
// empty value keeps the defaults 1 and 15, and a key under another section is ignored.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsKeyTest,
                         ::testing::Values(KeyCase{"SepRecCharAskedWithBlank", "SepRecChar=31\r\n", Sep, 0x1F},
                                           KeyCase{"EndRecCharLowEightBits", "EndRecChar=266\r\n", End, 0x0A},
                                           KeyCase{"WaitKeyWithBlankBeforeEquals", "WAITTIMEOUT =500\r\n", Wait, 500},
                                           KeyCase{"KeyInOtherCase", "startcomm=4\r\n", Start, 4},
                                           KeyCase{"HexWithPrefix0x", "StartComm=0x3\r\n", Start, 3},
                                           KeyCase{"HexWithDollar", "EndComm=$A\r\n", Stop, 10},
                                           KeyCase{"NotAnInteger", "StartComm=three\r\n", Start, 1},
                                           KeyCase{"EmptyValue", "EndComm=\r\n", Stop, 15},
                                           KeyCase{"OtherSectionIgnored", "[OTHER]\r\nStartComm=9\r\n", Start, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MeterSettingsTest, EveryClassReadsTheWaitWhicheverFormOfTheKeyItAsks)
{
    for (int i = 0; i < kMeterModelCount; ++i) {
        const MeterModel &model = AllMeterModels()[i];
        // Every class must find the wait in this upper-case spelling, whichever form of the key it
        // asks for.
        Write(model, "WAITTIMEOUT=3000\r\n");
        EXPECT_EQ(Load(model).WaitTimeout, 3000) << model.ClassName;
    }
}

TEST_F(MeterSettingsTest, CommStrOnlyChangesTheLoggedLine)
{
    // StartComm above EndComm is logged as given, "COM5-3".
    Write(Zarnik(), "CommStr=4800,e,7,2\r\nStartComm=5\r\nEndComm=3\r\n");
    const TDllIni s = Load(Zarnik());
    EXPECT_EQ(s.CommStr, "4800,e,7,2");
    EXPECT_EQ(LastLogLine(), "4800,e,7,2 COM5-3");
}

TEST_F(MeterSettingsTest, OnlyTheTavinClassesReadOpenCommDelay)
{
    for (const MeterModelId id : {MeterModelId::VTQ, MeterModelId::VTQII, MeterModelId::Zarnik}) {
        Write(ModelOf(id), "OpenCommDelay=700\r\n");
        // VTQ and VTQII read 700; Zarnik ignores the key and keeps 500.
        EXPECT_EQ(Load(ModelOf(id)).OpenCommDelay, id == MeterModelId::Zarnik ? 500 : 700);
    }
}

TEST_F(MeterSettingsTest, CreatingADriverWritesFourLogLines)
{
    MeterDriverOptions options;
    options.ProgramFolder = ProgramFolder();
    // The trailing slash matters because the log name is joined straight on, giving
    // dir.file("ZovIdare_VorlenSolix.log").
    options.LogFolder = dir.path() + "/";
    options.Block = std::make_shared<LocalMeterBlock>();
    const MeterDriver driver(ModelOf(MeterModelId::Solix), options);

    const std::string log = ReadTextFile(dir.file("ZovIdare_VorlenSolix.log"));
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} )";
    // A new driver writes four stamped lines: an empty one, the version, the ini path it reads,
    // and the comm line with defaults.
    const std::regex expected(stamp + "\r\n" + stamp + "Dll Version: 1\\.3\r\n" + stamp + "Reading " + ProgramFolder() +
                              "Dll PlugIn/ZovIdare_VorlenSolix\\.ini\r\n" + stamp + "9600,n,8,1 COM1-15\r\n");
    EXPECT_TRUE(std::regex_match(log, expected)) << log;
    EXPECT_EQ(driver.LogFileName(), dir.file("ZovIdare_VorlenSolix.log"));
}

} // namespace
} // namespace vmk::test
