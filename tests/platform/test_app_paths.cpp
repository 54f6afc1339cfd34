/*
 * Checks where the program finds its files: its own folder, the per-user data folder from
 * XDG_DATA_HOME or HOME, the mount point that holds a path, the data root and ports folder that
 * environment variables can override, and the device path of a numbered COM port. ScopedEnv sets
 * or unsets a variable only for its block, so cases in separate braces do not see each other's
 * settings. ProgramFolder and PerUserDataFolder end in '/', while the data root, the ports folder
 * and a mount point other than the root do not.
 */
#include "platform/app_paths.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using vmk::test::ScopedEnv;
using vmk::test::TempDir;
namespace paths = vmk::paths;

TEST(AppPaths, ProgramFolderIsTheFolderOfTheTestBinary)
{
    const std::string folder = paths::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder.front(), '/');
    // VMK_BIN_DIR is optional; only when it is set is the folder compared with it, as the same
    // file rather than the same text.
    const char *binDir = std::getenv("VMK_BIN_DIR");
    if (binDir) {
        EXPECT_TRUE(std::filesystem::equivalent(folder, binDir));
    }
}

TEST(AppPaths, PerUserFolderPrefersXdgDataHome)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(paths::PerUserDataFolder(), "/x/data/");
    }
    {
        // Without XDG_DATA_HOME the folder is HOME plus .local/share/, and a HOME already ending
        // in '/' gets no second one.
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", "/home/someone/");
        EXPECT_EQ(paths::PerUserDataFolder(), "/home/someone/.local/share/");
    }
    {
        // An empty XDG_DATA_HOME counts as unset, and with no HOME there is no folder: the result
        // is empty.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        ScopedEnv home("HOME", std::nullopt);
        EXPECT_EQ(paths::PerUserDataFolder(), "");
    }
}

TEST(AppPaths, MountPointOfPathsOnKnownFileSystems)
{
    EXPECT_EQ(paths::MountPointOf("/"), "/");
    EXPECT_EQ(paths::MountPointOf("/proc/self"), "/proc");
    // A file not there yet belongs to the file system of its nearest existing folder.
    EXPECT_EQ(paths::MountPointOf("/proc/no/such/file"), "/proc");
}

TEST(AppPaths, MountPointOfATempFolderIsOnTheSameDevice)
{
    TempDir dir;
    // The subfolder does not exist, so the mount point comes from the temp folder; sharing its
    // device shows it is the right file system.
    const std::string mount = paths::MountPointOf(dir.path() + "/sub/");
    struct stat a {
    }, b{};
    ASSERT_EQ(stat(mount.c_str(), &a), 0);
    ASSERT_EQ(stat(dir.path().c_str(), &b), 0);
    EXPECT_EQ(a.st_dev, b.st_dev);
    // Only the root mount point ends in '/'.
    EXPECT_TRUE(mount == "/" || mount.back() != '/');
}

TEST(AppPaths, DataRootIsTheEnvironmentValueOrBesideTheMountPoint)
{
    {
        // Every trailing slash of VMK_DATA_ROOT is dropped.
        ScopedEnv root("VMK_DATA_ROOT", "/srv/vmk-data//");
        EXPECT_EQ(paths::DataRootFor("/proc/self/"), "/srv/vmk-data");
    }
    ScopedEnv root("VMK_DATA_ROOT", std::nullopt);
    // Without the variable, the root is a fixed folder name directly under the mount point of the
    // path given.
    EXPECT_EQ(paths::DataRootFor("/proc/self/"), "/proc/VorlenDMS");
    EXPECT_EQ(paths::DataRootFor("/"), "/VorlenDMS");
}

TEST(AppPaths, PortsFolderDefaultsToThePerUserFolder)
{
    ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
    {
        ScopedEnv ports("VMK_PORTS_DIR", std::nullopt);
        EXPECT_EQ(paths::PortsFolder(), "/x/data/VorlenDMS/ports");
    }
    ScopedEnv ports("VMK_PORTS_DIR", "/run/ports/");
    EXPECT_EQ(paths::PortsFolder(), "/run/ports");
}

TEST(AppPaths, ComPortPath)
{
    TempDir data;
    const std::string portsDir = data.path() + "/VorlenDMS/ports";
    std::filesystem::create_directories(portsDir);
    ASSERT_EQ(symlink("/dev/null", (portsDir + "/COM3").c_str()), 0);
    ScopedEnv xdg("XDG_DATA_HOME", data.path());

    // Without VMK_PORTS_DIR a COMn link in the per-user ports folder wins, else port n maps to
    // /dev/ttyS(n-1), so COM1 is /dev/ttyS0. With VMK_PORTS_DIR the path is that folder's COMn,
    // present or not, and port 0 or below gives no path.
    struct Case {
        std::optional<std::string> portsEnv;
        int port;
        std::string expected;
    } cases[] = {
        {std::nullopt, 3, portsDir + "/COM3"},
        {std::nullopt, 4, "/dev/ttyS3"},
        {std::nullopt, 1, "/dev/ttyS0"},
        {"/run/ports", 4, "/run/ports/COM4"},
        {"/run/ports", 12, "/run/ports/COM12"},
        {std::nullopt, 0, ""},
        {"/run/ports", 0, ""},
        {std::nullopt, -1, ""},
    };
    for (const Case &c : cases) {
        ScopedEnv ports("VMK_PORTS_DIR", c.portsEnv);
        EXPECT_EQ(paths::ComPortPath(c.port), c.expected)
            << "port " << c.port << " VMK_PORTS_DIR=" << c.portsEnv.value_or("(unset)");
    }
}
