/*
 * Each kClasses entry drives one run of a parameterized test. It builds a driver with
 * CreateMeterDriver against a simulated meter on port 1, leaves the first data request unanswered
 * once, then downloads, clears and shuts down. The frames the meter saw, the window messages and
 * the log lines are compared with values written out by hand. The other tests check the model
 * table: file base names derived from model names, FindModelForText picking a class from free
 * text, and four names sharing the Lumo settings and log file.
 */
#include "meters/meter_classes.h"
#include "meters/meter_log.h"
#include "meters/meter_rig.h"
#include "meters/meter_settings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>

namespace vmk::test {
namespace {

using sim::Fault;
using sim::FaultKind;

// What each class must put on the wire and in its log, written out by hand.
struct ClassCase {
    MeterModelId id;
    const char *className;
    sim::Family family;
    const char *identify, *data, *clear, *shutdown; // frames: command, blank, ACK, check, CR
    // Log word that must follow "COMM1" directly, with no blank, on the reply time-out line.
    const char *timeoutWord;
    // Whether the log must hold a ">>" line and a line starting with logword::Handling; both
    // checks use this one flag.
    bool stepLines;
};

// Lets gtest name a failing case by its class name instead of dumping the struct's bytes.
void PrintTo(const ClassCase &c, std::ostream *os)
{
    *os << c.className;
}

const char *const kReceive = logword::ReceiveTimeout;
const char *const kAccept = logword::AcceptTimeout;
const char *const kTimeout = logword::Timeout;

// Adjacent literals join at compile time, so FRAME("&CB", "49355") is the single array "&CB \x06"
// "49355\r".
#define FRAME(cmd, check) cmd " \x06" check "\r"
const char kC_B[] = FRAME("&CB", "49355"), kC_Z[] = FRAME("&AZ", "96"), kC_J[] = FRAME("&CJ", "204"),
           kC_H[] = FRAME("&CH", "24781");
const char kE_B[] = FRAME("&EB", "49451"), kE_Z[] = FRAME("&EZ", "49441"), kE_J[] = FRAME("&EJ", "300"),
           kE_H[] = FRAME("&EH", "24877");
const char kD_B[] = FRAME("&DB", "378"), kG_Z[] = FRAME("&GZ", "384"), kG_J[] = FRAME("&GJ", "49549"),
           kD_J[] = FRAME("&DJ", "49533"), kD_H[] = FRAME("&DH", "41340");
#undef FRAME

using F = sim::Family;
// Xevo alone uses kTimeout and has no step lines. In the DG family every class asks for data with
// &GZ; Orvane clears with &DJ, the others with &GJ.
const ClassCase kClasses[] = {
    {MeterModelId::VTQ, "TVTQMeter", F::C, kC_B, kC_Z, kC_J, kC_H, kReceive, true},
    {MeterModelId::VTQII, "TVTQIIMeter", F::C, kC_B, kC_Z, kC_J, kC_H, kReceive, true},
    {MeterModelId::Xevo, "TVorlenXevoMeter", F::C, kC_B, kC_Z, kC_J, kC_H, kTimeout, false},
    {MeterModelId::VMK, "TVMKMeter", F::E, kE_B, kE_Z, kE_J, kE_H, kAccept, true},
    {MeterModelId::Solix, "TVorlenSolixMeter", F::E, kE_B, kE_Z, kE_J, kE_H, kAccept, true},
    {MeterModelId::Zarnik, "TVorlenZarnikMeter", F::E, kE_B, kE_Z, kE_J, kE_H, kAccept, true},
    {MeterModelId::ZarnikKin, "TVorlenZarnikKinMeter", F::E, kE_B, kE_Z, kE_J, kE_H, kAccept, true},
    {MeterModelId::Orvane, "TVorlenOrvaneMeter", F::DG, kD_B, kG_Z, kD_J, kD_H, kAccept, true},
    {MeterModelId::Lumo, "TVorlenLumoMeter", F::DG, kD_B, kG_Z, kG_J, kD_H, kAccept, true},
    {MeterModelId::Dunel, "TVorlenDunelMeter", F::DG, kD_B, kG_Z, kG_J, kD_H, kAccept, true},
    {MeterModelId::LumoKin, "TVorlenLumoKinMeter", F::DG, kD_B, kG_Z, kG_J, kD_H, kAccept, true},
    {MeterModelId::Sibra, "TVorlenSibraMeter", F::DG, kD_B, kG_Z, kG_J, kD_H, kAccept, true},
    {MeterModelId::Ruvo, "TVorlenRuvoMeter", F::DG, kD_B, kG_Z, kG_J, kD_H, kAccept, true},
    {MeterModelId::Dravo, "TVorlenDravoMeter", F::DG, kD_B, kG_Z, kG_J, kD_H, kAccept, true},
};

class MeterClassTest : public ::testing::TestWithParam<ClassCase> {};

// A reply time-out, a download, a clear and a shutdown, each with its exact frames, messages
// and log words.
TEST_P(MeterClassTest, FramesMessagesAndLogWords)
{
    const ClassCase &c = GetParam();
    MeterRig rig;
    const MeterModel &model = ModelOf(c.id);
    // StartComm and EndComm both 1 confine the driver's port scan to port 1, where the meter is
    // attached.
    rig.WriteSettings(model, "StartComm=1\r\nEndComm=1\r\n");
    sim::MeterState state;
    state.family = c.family;
    state.records = {sim::RecordFor(c.family, sim::Reading{3, 5, 9, 17, 4, 120, 1, 0})};
    const int meter = rig.Attach(1, state);
    // The first three chars of the data frame are its command, for example "&EZ". The meter stays
    // silent to it once, so only the first GetMeterData times out.
    rig.sim.AddFault(meter, Fault(FaultKind::Silence, std::string(c.data, 3)).Times(1));

    auto driver = CreateMeterDriver(c.id, rig.Options(1000));
    ASSERT_TRUE(driver);
    EXPECT_STREQ(driver->Model().ClassName, c.className);
    // Messages reach the rig only through NotifyWnd, so it is set before the first call.
    driver->NotifyWnd = rig.Wnd();
    driver->GetMeterData();
    driver->GetMeterData();
    driver->ClearMeterData();
    driver->ShutdownMeter();

    // Every call opens with the identify frame. The unanswered data request is still sent, so data
    // appears twice.
    const std::vector<std::string> frames{c.identify, c.data,  c.identify, c.data,
                                          c.identify, c.clear, c.identify, c.shutdown};
    EXPECT_EQ(rig.sim.Frames(meter), frames);
    // One group per call, each opened by PortMsg(1, 1). The timed-out download gives ErrorMsg then
    // DoneMsg(0, 0); the good one gives two ReadMsg entries then DoneMsg(0, 1).
    const std::vector<Msg> expected{PortMsg(1, 1), ErrorMsg(3, 1), DoneMsg(0, 0), PortMsg(1, 1),
                                    ReadMsg(0, 1), ReadMsg(1, 1),  DoneMsg(0, 1), PortMsg(1, 1),
                                    DoneMsg(1, 1), PortMsg(1, 1),  DoneMsg(2, 1)};
    EXPECT_EQ(rig.Messages(), expected);

    const std::vector<std::string> log = rig.LogTexts(model);
    const auto has = [&](const std::string &line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(has(std::string("COMM1") + c.timeoutWord));
    EXPECT_EQ(has(">>"), c.stepLines);
    // rfind(x, 0) == 0 only when the line starts with x, so this asks whether any line begins with
    // the Handling word.
    EXPECT_EQ(
        std::any_of(log.begin(), log.end(), [](const std::string &l) { return l.rfind(logword::Handling, 0) == 0; }),
        c.stepLines);
    // The second log line names the library version, right after the creation line.
    ASSERT_GE(log.size(), 2u);
    EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(Dll Version: \d+\.\d+)"))) << log[1];
    // The pattern and the equality together bind the table's VersionText to the "Dll Version: n.n"
    // form.
    EXPECT_EQ(log[1], model.VersionText);
}

INSTANTIATE_TEST_SUITE_P(Classes, MeterClassTest, ::testing::ValuesIn(kClasses),
                         [](const auto &info) { return std::string(info.param.className); });

TEST(MeterModelTableTest, FileNamesFollowTheModelNames)
{
    // Drops each blank of the model name and adds the prefix. "Vorlen Lumo" gives
    // "ZovIdare_VorlenLumo", the log name checked further down.
    for (int i = 0; i < kMeterModelCount; ++i) {
        const MeterModel &m = AllMeterModels()[i];
        std::string base = "ZovIdare_";
        for (const char *p = m.ModelName; *p; ++p)
            if (*p != ' ')
                base += *p;
        EXPECT_EQ(base, m.FileBaseName) << m.ClassName;
    }
}

TEST(MeterModelTableTest, ModelTextPicksTheLongestMatchingName)
{
    // Each name is listed beside its own prefix. "Vorlen Tavin II" contains "Vorlen Tavin" yet
    // must give TVTQIIMeter. "My Vorlen Ruvo (USB)" shows the name may sit inside longer text, and
    // three other names all give the Lumo class.
    const std::vector<std::pair<std::string, std::string>> cases{{"Vorlen Tavin II", "TVTQIIMeter"},
                                                                 {"Vorlen Tavin", "TVTQMeter"},
                                                                 {"Vorlen Lumo Kin", "TVorlenLumoKinMeter"},
                                                                 {"Vorlen Lumo", "TVorlenLumoMeter"},
                                                                 {"Vorlen Zarnik Kin", "TVorlenZarnikKinMeter"},
                                                                 {"Vorlen Zarnik", "TVorlenZarnikMeter"},
                                                                 {"Vorlen Merok", "TVMKMeter"},
                                                                 {"Vorlen Fasko Sync", "TVorlenLumoMeter"},
                                                                 {"Vorlen Fasko", "TVorlenLumoMeter"},
                                                                 {"Vorlen Pelo Dual", "TVorlenLumoMeter"},
                                                                 {"My Vorlen Ruvo (USB)", "TVorlenRuvoMeter"},
                                                                 {"Vorlen Dravo", "TVorlenDravoMeter"}};
    for (const auto &[text, cls] : cases) {
        const MeterModel *m = FindModelForText(text);
        ASSERT_NE(m, nullptr) << text;
        EXPECT_EQ(m->ClassName, cls) << text;
    }
    EXPECT_EQ(FindModelForText("vorlen tavin"), nullptr); // the test is case-sensitive
    EXPECT_EQ(FindModelForText(""), nullptr);
}

TEST(MeterModelTableTest, TheFourLumoNamesShareOneSettingsAndLogFile)
{
    MeterRig rig;
    // Settings are written only under the Lumo model. Each name must therefore read this same
    // file, which is why StartComm is 4 for all of them.
    rig.WriteSettings(ModelOf(MeterModelId::Lumo), "StartComm=4\r\nEndComm=4\r\n");
    for (const char *name : {"Vorlen Lumo", "Vorlen Fasko", "Vorlen Fasko Sync", "Vorlen Pelo Dual"}) {
        const MeterModel *model = FindModelForText(name);
        ASSERT_NE(model, nullptr);
        const MeterDriver driver(*model, rig.Options());
        EXPECT_EQ(driver.StartComm, 4) << name;
        EXPECT_EQ(driver.LogFileName(), rig.LogFolder() + "ZovIdare_VorlenLumo.log") << name;
        EXPECT_EQ(MeterSettingsPath(rig.ProgramFolder(), *model),
                  rig.ProgramFolder() + "Dll PlugIn/ZovIdare_VorlenLumo.ini");
    }
}

} // namespace
} // namespace vmk::test
