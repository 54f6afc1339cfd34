// Folders another user made or may change: a ports folder that could link a port to their meter,
// and a log folder that could hold their link at the log's name.

#include "meters/meter_driver.h"
#include "meters/meter_log.h"
#include "meters/meter_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk::test {
namespace {

constexpr uid_t kOtherUser = 65534;

// Gives the folder away (superuser) or, failing that, opens it to everyone; answers the reason's
// words either way.
std::string MakeForeign(const std::string &folder)
{
    if (::geteuid() == 0 && ::chown(folder.c_str(), kOtherUser, kOtherUser) == 0)
        return folder + " belongs to another user (owner uid 65534)";
    ::chmod(folder.c_str(), 0777);
    return folder + " is open to other users (mode 777)";
}

sim::MeterState MeterWithRecords(int count)
{
    sim::MeterState s;
    s.family = sim::Family::E;
    s.meterId = "ZK0001";
    for (int i = 0; i < count; ++i)
        s.records.push_back(sim::RecordB(sim::Reading{3, 5 + i, 9, 17, 4, 120 + i, 1, 0}));
    return s;
}

// The meter of whoever made the ports folder answers at COM1: the download opens no port through
// that folder, takes no reading, and the meter log says why, naming the folder.
TEST(ForeignFolders, APortsFolderNotTheUsersAloneGivesNoReading)
{
    MeterRig rig;
    const MeterModel &model = ModelOf(MeterModelId::Zarnik);
    rig.WriteSettings(model, "StartComm=1\r\nEndComm=2\r\n");
    rig.Attach(1, MeterWithRecords(3));
    const std::string reason = MakeForeign(rig.PortsFolder());

    MeterDriver driver(model, rig.Options(500));
    driver.NotifyWnd = rig.Wnd();
    driver.GetMeterData();

    EXPECT_EQ(driver.Found(), 0);
    EXPECT_EQ(rig.block->Block()->MeterCount, 0);
    EXPECT_EQ(rig.Messages(), (std::vector<Msg>{PortMsg(1, 2), PortMsg(2, 2), DoneMsg(0, 0)}));
    const std::vector<std::string> log = rig.LogTexts(model);
    EXPECT_NE(std::find(log.begin(), log.end(), "COMM1: not opened, the ports folder is refused: " + reason), log.end())
        << rig.LogBytes(model);
}

std::vector<std::pair<std::string, std::string>> &Noted()
{
    static std::vector<std::pair<std::string, std::string>> noted;
    return noted;
}

void Note(const std::string &fileName, const std::string &reason)
{
    Noted().emplace_back(fileName, reason);
}

// Every reading passes through the meter log: a log folder another user owns or may change, or a
// link at its place, gets no line, even where their link waits at the log's name.
TEST(ForeignFolders, ALogFolderNotTheUsersOwnGetsNoLine)
{
    TempDir dir;
    const std::string victim = dir.file("victim.txt");
    const struct Case {
        const char *what;
        std::function<std::string(const std::string &folder)> make; // the reason's words
    } cases[] = {
        {"foreign folder",
         [](const std::string &folder) {
             ::mkdir(folder.c_str(), 0700);
             return MakeForeign(folder);
         }},
        {"link at the folder's place",
         [&](const std::string &folder) {
             ::mkdir(dir.file("elsewhere").c_str(), 0700);
             ::symlink(dir.file("elsewhere").c_str(), folder.c_str());
             return folder + " is a symbolic link, not a folder";
         }},
    };
    SetLogFailureHandler(Note);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Noted().clear();
        WriteTextFile(victim, "the victim's own\r\n");
        const std::string folder = dir.file(c.what);
        const std::string reason = c.make(folder);
        ::symlink(victim.c_str(), (folder + "/meter.log").c_str());
        const Tlog log(folder + "/meter.log");
        EXPECT_FALSE(log.WriteLine("a reading"));
        EXPECT_EQ(ReadTextFile(victim), "the victim's own\r\n");
        ASSERT_EQ(Noted().size(), 1u);
        EXPECT_EQ(Noted()[0].first, log.FileName);
        EXPECT_EQ(Noted()[0].second.rfind(reason, 0), 0u) << Noted()[0].second;
    }
    SetLogFailureHandler(nullptr);
}

} // namespace
} // namespace vmk::test
