#pragma once

// Looking at the modes of what the code under test created, under a umask the test chooses.

#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace vmk::test {

// Permission bits with set-group-ID (07777 & st_mode); 0 when the entry is missing.
inline mode_t ModeOf(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline gid_t GroupOf(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
}

// Sets the process's umask for a scope; a mode that holds under both a permissive and a strict
// umask cannot come from the umask.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t old_;
};

// A group other than the process's own that it may give its files (a supplementary group, or for
// root any group of the system), so that a test sees the group being given; the own group when
// there is none.
inline gid_t AnotherGroup()
{
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (const gid_t g : groups)
            if (g != ::getgid())
                return g;
    if (::geteuid() == 0)
        for (const char *name : {"users", "nogroup", "daemon"})
            if (const struct group *g = ::getgrnam(name); g && g->gr_gid != ::getgid())
                return g->gr_gid;
    return ::getgid();
}

// Makes the folder shared by its group, as the layout tool does with --group.
inline bool ShareWithGroup(const std::string &folder)
{
    return ::chmod(folder.c_str(), 02770) == 0;
}

} // namespace vmk::test
