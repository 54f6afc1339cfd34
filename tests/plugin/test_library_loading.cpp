// The meter libraries loaded into this process: what they export, that two of them keep apart,
// and that null arguments do no harm. Each test loads a library once and unloads it at its end.

#include "library_rig.h"

#include "platform/message_endpoint.h"
#include "plugin/vmk_meter_plugin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vmk::test {
namespace {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const LibraryCase &library)
        : handle_(dlopen(LibraryPath(library).c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_)
            return;
        GetMeterData = reinterpret_cast<TMeterBlockProc>(dlsym(handle_, "GetMeterData"));
        GetMeterTime = reinterpret_cast<TMeterTextProc>(dlsym(handle_, "GetMeterTime"));
        GetMeterType = reinterpret_cast<TMeterTextProc>(dlsym(handle_, "GetMeterType"));
        SetMeterTime = reinterpret_cast<TMeterSetTextProc>(dlsym(handle_, "SetMeterTime"));
    }
    ~LoadedLibrary() { Unload(); }
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    bool Loaded() const { return handle_ && GetMeterData && GetMeterTime && GetMeterType && SetMeterTime; }
    void Unload()
    {
        if (handle_)
            dlclose(handle_);
        handle_ = nullptr;
    }

    TMeterBlockProc GetMeterData = nullptr;
    TMeterTextProc GetMeterTime = nullptr;
    TMeterTextProc GetMeterType = nullptr;
    TMeterSetTextProc SetMeterTime = nullptr;

private:
    void *handle_;
};

// Messages up to and including the next WM_METER_DONE.
std::vector<Msg> MessagesUntilDone(MessageEndpoint &window)
{
    std::vector<Msg> messages;
    while (true) {
        const std::optional<WinMessage> m = window.Wait(20000);
        if (!m)
            return messages;
        messages.emplace_back(m->Msg, m->WParam, m->LParam);
        if (m->Msg == WM_METER_DONE)
            return messages;
    }
}

bool HasDone(const std::vector<Msg> &messages, int64_t code, int64_t found)
{
    return !messages.empty() && messages.back() == DoneMsg(code, found);
}

sim::MeterState MeterWith(const LibraryCase &library, const std::string &id)
{
    sim::MeterState s;
    s.meterId = id;
    s.records = {RecordOf(library, sim::Reading{3, 5, 9, 17, 4, 120, 1, 0})};
    return s;
}

TEST(LibraryLoading, ExportsOnlyTheSixFunctions)
{
    const std::set<std::string> exports{"GetMeterData", "ClearMeterData", "ShutdownMeter",
                                        "GetMeterTime", "GetMeterType",   "SetMeterTime"};
    // Names that the linker may define in any shared object.
    const std::set<std::string> runtime{"_init", "_fini", "_edata", "_end", "__bss_start"};
    for (const LibraryCase &library : AllLibraries()) {
        const std::string command = "nm -D --defined-only '" + LibraryPath(library) + "' 2>&1";
        FILE *pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
            output.append(buf, n);
        ASSERT_EQ(pclose(pipe), 0) << output;

        std::set<std::string> defined;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            const std::string name = line.substr(line.rfind(' ') + 1);
            if (!runtime.count(name))
                defined.insert(name.substr(0, name.find('@')));
        }
        EXPECT_EQ(defined, exports) << library.Name << ":\n" << output;
    }
}

// Each library has its own engine, window, block view and settings: unloading one leaves the
// other's block and window alone.
TEST(LibraryLoading, TwoLibrariesKeepTheirOwnState)
{
    LibraryRig rig;
    rig.Attach(1, Zarnik(), MeterWith(Zarnik(), "ZARNIK"));
    rig.Attach(2, Xevo(), MeterWith(Xevo(), "XEVO"));
    LoadedLibrary zarnik(Zarnik());
    LoadedLibrary xevo(Xevo());
    ASSERT_TRUE(zarnik.Loaded() && xevo.Loaded()) << dlerror();
    MessageEndpoint zarnikWindow(AllocateWindowHandle());
    MessageEndpoint xevoWindow(AllocateWindowHandle());
    ASSERT_TRUE(zarnikWindow.IsOpen() && xevoWindow.IsOpen());

    TMeterShareData *zarnikBlock = nullptr;
    TMeterShareData *xevoBlock = nullptr;
    zarnik.GetMeterData(&zarnikBlock, zarnikWindow.Handle());
    EXPECT_TRUE(HasDone(MessagesUntilDone(zarnikWindow), 0, 1));
    ASSERT_NE(zarnikBlock, nullptr);
    EXPECT_STREQ(zarnikBlock->MeterItems[0].MeterID, "ZARNIK");
    EXPECT_STREQ(zarnikBlock->MeterItems[0].Records, "2009-03-05 17:04:01 120 1\r\n");
    // The first library loaded made the block, at the size of four meters.
    EXPECT_EQ(std::filesystem::file_size("/dev/shm" + rig.ShmName()), 199048u);
    EXPECT_EQ(zarnikBlock->AppHandle, 0u);

    xevo.GetMeterData(&xevoBlock, xevoWindow.Handle());
    EXPECT_TRUE(HasDone(MessagesUntilDone(xevoWindow), 0, 1));
    ASSERT_NE(xevoBlock, nullptr);
    EXPECT_NE(xevoBlock, zarnikBlock);
    EXPECT_STREQ(xevoBlock->MeterItems[0].MeterID, "XEVO");
    EXPECT_STREQ(zarnikBlock->MeterItems[0].MeterID, "XEVO"); // one block, two views

    // Unloading Xevo leaves Zarnik's view mapped, and Zarnik still reports to its own window,
    // not to the one that Xevo was given last.
    xevo.Unload();
    EXPECT_STREQ(zarnikBlock->MeterItems[0].MeterID, "XEVO");
    char type[METER_TEXT_BUFFER_SIZE];
    zarnik.GetMeterType(type);
    EXPECT_STREQ(type, "G1");
    const std::optional<WinMessage> first = zarnikWindow.Wait(20000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Msg, WM_METER_PORT_PROGRESS);
    EXPECT_EQ(first->WParam, 1);
    EXPECT_FALSE(xevoWindow.Receive());
}

TEST(LibraryLoading, NullArgumentsAreIgnored)
{
    LibraryRig rig;
    const int meter = rig.Attach(1, Orvane(), MeterWith(Orvane(), "ORVANE"));
    LoadedLibrary orvane(Orvane());
    ASSERT_TRUE(orvane.Loaded()) << dlerror();
    MessageEndpoint window(AllocateWindowHandle());

    orvane.GetMeterData(nullptr, window.Handle());
    EXPECT_TRUE(HasDone(MessagesUntilDone(window), 0, 1));
    orvane.GetMeterTime(nullptr);
    orvane.GetMeterType(nullptr);
    orvane.SetMeterTime(nullptr);
    EXPECT_EQ(rig.sim.Frames(meter), (std::vector<std::string>{sim::Frame("&DB "), sim::Frame("&GZ ")}));
}

// A host may exit with the library still loaded: the library then lets go of the block before
// its own static objects are gone, so the block is removed and the exit is clean.
TEST(LibraryLoading, HostExitingWithTheLibraryLoadedReleasesTheBlock)
{
    TempDir dir;
    const std::string shmName = "/vmk-plugin-exit-" + std::to_string(getpid());
    ScopedEnv shm("VMK_SHM_NAME", shmName);
    ScopedEnv user("XDG_DATA_HOME", dir.path());
    ScopedEnv ports("VMK_PORTS_DIR", dir.file("ports"));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        void *library = dlopen(LibraryPath(Xevo()).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            _exit(2);
        auto getMeterData = reinterpret_cast<TMeterBlockProc>(dlsym(library, "GetMeterData"));
        if (!getMeterData)
            _exit(2);
        TMeterShareData *block = nullptr;
        getMeterData(&block, 0);
        std::exit(block && std::filesystem::exists("/dev/shm" + shmName) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + shmName));
}

} // namespace
} // namespace vmk::test
