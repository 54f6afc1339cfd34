/*
 * Finds the program's folder, the per-user data folder, the data root on the program's file system
 * and the serial port paths. Environment overrides come first. Otherwise DataRootFor uses
 * MountPointOf, which resolves the nearest existing ancestor of a path. It takes that path's mount
 * point from /proc/self/mountinfo, or finds it by climbing while the device number stays the same.
 */
#include "platform/app_paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk::paths {

namespace {

std::string EnvValue(const char *name)
{
    const char *v = std::getenv(name);
    // An unset variable and an empty one both give an empty string, and callers treat that as not
    // set.
    return v ? std::string(v) : std::string();
}

std::string WithoutTrailingSlashes(std::string p)
{
    // A lone "/" is kept, so the root never becomes an empty path.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string WithTrailingSlash(std::string p)
{
    if (p.empty() || p.back() != '/')
        p += '/';
    return p;
}

// mountinfo escapes blanks, tabs, newlines and backslashes in paths as three octal digits.
std::string UnescapeMountPath(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, for example "\040" into a
        // blank; any other backslash is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Resolves as much of the path as exists: a file that is not there yet lives on the file system
// of its nearest existing ancestor.
std::string ResolveExisting(const std::string &path)
{
    std::string p = path.empty() ? std::string(".") : path;
    while (true) {
        char buf[PATH_MAX];
        if (realpath(p.c_str(), buf))
            return buf;
        if (p == ".")
            return "/";
        // Trailing slashes are ignored when finding the parent, so "/a/b/" climbs to "/a". A
        // relative name without a slash falls back to ".", and after that to the root.
        const size_t slash = WithoutTrailingSlashes(p).find_last_of('/');
        if (slash == std::string::npos)
            p = ".";
        else if (slash == 0)
            return "/";
        else
            p = p.substr(0, slash);
    }
}

bool IsPrefixFolder(const std::string &mount, const std::string &path)
{
    if (mount == "/")
        return true;
    // Matches whole path components only: "/mnt/usb" contains "/mnt/usb/data" but not "/mnt/usb2".
    return path.compare(0, mount.size(), mount) == 0 && (path.size() == mount.size() || path[mount.size()] == '/');
}

std::string MountPointFromMountInfo(const std::string &resolved)
{
    std::ifstream in("/proc/self/mountinfo");
    std::string line, best;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mountPoint;
        if (!(fields >> id >> parent >> devno >> root >> mountPoint))
            continue;
        mountPoint = UnescapeMountPath(mountPoint);
        // The longest matching mount point wins; because of ">=", a later line for the same point
        // replaces an earlier one.
        if (IsPrefixFolder(mountPoint, resolved) && mountPoint.size() >= best.size())
            best = mountPoint;
    }
    return best;
}

// Used when /proc is not mounted: climb while the parent is on the same device.
std::string MountPointByDevice(const std::string &resolved)
{
    std::string cur = resolved;
    struct stat st {};
    if (stat(cur.c_str(), &st) != 0)
        return "/";
    while (cur != "/") {
        const size_t slash = cur.find_last_of('/');
        const std::string parent = slash == 0 ? std::string("/") : cur.substr(0, slash);
        struct stat pst {};
        if (stat(parent.c_str(), &pst) != 0 || pst.st_dev != st.st_dev)
            break;
        cur = parent;
    }
    return cur;
}

} // namespace

std::string ProgramFolder()
{
    char buf[PATH_MAX];
    // readlink adds no terminating NUL, so the string is built from the length it returns.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string PerUserDataFolder()
{
    std::string base = EnvValue("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = EnvValue("HOME");
        if (home.empty())
            return {};
        base = WithTrailingSlash(home) + ".local/share";
    }
    return WithTrailingSlash(base);
}

std::string MountPointOf(const std::string &path)
{
    const std::string resolved = ResolveExisting(path);
    std::string mount = MountPointFromMountInfo(resolved);
    if (mount.empty())
        mount = MountPointByDevice(resolved);
    return mount;
}

std::string DataRootFor(const std::string &programFolder)
{
    const std::string fromEnv = EnvValue("VMK_DATA_ROOT");
    if (!fromEnv.empty())
        return WithoutTrailingSlashes(fromEnv);
    const std::string mount = MountPointOf(programFolder);
    // A program on the root file system gives "/VorlenDMS" rather than "//VorlenDMS"; one on a
    // stick mounted at /media/stick gives "/media/stick/VorlenDMS".
    return (mount == "/" ? std::string() : mount) + "/VorlenDMS";
}

std::string PortsFolder()
{
    const std::string fromEnv = EnvValue("VMK_PORTS_DIR");
    if (!fromEnv.empty())
        return WithoutTrailingSlashes(fromEnv);
    // Same fallback as the debug folder: the program's folder when no per-user folder is known.
    std::string base = PerUserDataFolder();
    // PerUserDataFolder and ProgramFolder both end with a slash, so the name is appended directly.
    if (base.empty())
        base = ProgramFolder();
    return base + "VorlenDMS/ports";
}

std::string ComPortPath(int portNumber)
{
    if (portNumber <= 0)
        return {};
    const std::string link = PortsFolder() + "/COM" + std::to_string(portNumber);
    struct stat st {};
    // Without an override, a missing link falls back to the serial device numbered from zero, so
    // COM1 becomes /dev/ttyS0. lstat finds a link even when its target is missing. With
    // VMK_PORTS_DIR set, the link path is returned whether it exists or not.
    if (EnvValue("VMK_PORTS_DIR").empty() && lstat(link.c_str(), &st) != 0)
        return "/dev/ttyS" + std::to_string(portNumber - 1);
    return link;
}

} // namespace vmk::paths
