/*
 * Tests OpenOwnFolder, which opens a folder only when it is a real folder of this user that others
 * may not change, and OwnFolderRefusal, which returns the reason text. Each case builds one kind
 * of entry in a fresh temporary folder and checks it under both access levels: OwnerOnly refuses
 * any access bits for others, while OthersMayLook accepts 0755 but not world-writable or
 * group-shared modes. A refusal returns -1, sets errno to EPERM and writes a reason into why; a
 * missing folder returns -1 with ENOENT and leaves why unchanged.
 */
#include "platform/own_folder.h"

#include "support/as_unprivileged.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vmk {
namespace {

// Makes the entry at path (spare: a second name it may use); false when this user cannot.
using Maker = std::function<bool(const std::string &path, const std::string &spare)>;

// Creates the folder with 0700 and then sets the exact mode with chmod, because mkdir's mode is
// reduced by the umask and chmod's is not.
bool Folder(const std::string &path, mode_t mode)
{
    return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// Every kind of entry at a folder's place, and what each access level makes of it: the reason's
// words, or nothing for a folder that is used.
TEST(OwnFolder, OnlyAFolderOfTheUsersOwnThatOthersMayNotChangeIsUsed)
{
    const struct Case {
        const char *what;
        Maker make;
        const char *ownerOnly;
        const char *othersMayLook;
    } cases[] = {
        {"private folder", [](const std::string &p, const std::string &) { return Folder(p, 0700); }, "", ""},
        {"folder others may enter", [](const std::string &p, const std::string &) { return Folder(p, 0755); },
         "is open to other users (mode 755)", ""},
        {"folder others may change", [](const std::string &p, const std::string &) { return Folder(p, 0777); },
         "is open to other users (mode 777)", "is open to other users (mode 777)"},
        {"group-shared folder", [](const std::string &p, const std::string &) { return Folder(p, 02770); },
         "is open to other users (mode 2770)", "is open to other users (mode 2770)"},
        {"folder of another user",
         [](const std::string &p, const std::string &) {
             // Only the superuser can hand a folder to uid 65534; otherwise the maker returns
             // false and the case is skipped.
             return ::geteuid() == 0 && Folder(p, 0700) && ::chown(p.c_str(), test::kNobody, test::kNobody) == 0;
         },
         "belongs to another user (owner uid 65534)", "belongs to another user (owner uid 65534)"},
        {"link to a private folder",
         [](const std::string &p, const std::string &spare) {
             return Folder(spare, 0700) && ::symlink(spare.c_str(), p.c_str()) == 0;
         },
         "is a symbolic link, not a folder", "is a symbolic link, not a folder"},
        {"plain file",
         [](const std::string &p, const std::string &) {
             test::WriteTextFile(p, "");
             return true;
         },
         "is not a folder", "is not a folder"},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.file("folder");
        // The spare name serves as the real folder that the link case points to.
        if (!c.make(path, dir.file("spare"))) {
            skipped = true; // giving a folder away needs the superuser
            continue;
        }
        for (const auto &[access, expected] : {std::pair{FolderAccess::OwnerOnly, c.ownerOnly},
                                               std::pair{FolderAccess::OthersMayLook, c.othersMayLook}}) {
            // A trailing "/" must not lead the check through a link.
            for (const std::string &asked : {path, path + "/"}) {
                SCOPED_TRACE(asked);
                std::string why = "untouched";
                // errno is cleared so that the EPERM checked below comes from this call.
                errno = 0;
                const int fd = OpenOwnFolder(asked, &why, access);
                // An empty expectation means the folder must open and why must be left untouched.
                if (*expected == '\0') {
                    EXPECT_GE(fd, 0) << why;
                    EXPECT_EQ(why, "untouched");
                    ::close(fd);
                    continue;
                }
                EXPECT_EQ(fd, -1);
                EXPECT_EQ(errno, EPERM);
                // The reason must begin with the path as given, followed by the expected words.
                EXPECT_NE(why.find(path + " " + expected), std::string::npos) << why;
            }
        }
        // OwnFolderRefusal must agree with the OwnerOnly level: empty exactly when that level
        // opens the folder.
        EXPECT_EQ(OwnFolderRefusal(path).empty(), *c.ownerOnly == '\0') << OwnFolderRefusal(path);
    }
    if (skipped)
        GTEST_SKIP() << "the case of another user's folder needs the superuser to give it away";
}

TEST(OwnFolder, AMissingFolderIsNoRefusal)
{
    test::TempDir dir;
    std::string why = "untouched";
    // A missing folder is an ordinary failure (ENOENT) and not a refusal, so why keeps its value.
    EXPECT_EQ(OpenOwnFolder(dir.file("missing"), &why), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(why, "untouched");
    // OwnFolderRefusal still explains a missing folder, with the system's error text.
    EXPECT_NE(OwnFolderRefusal(dir.file("missing")).find("No such file"), std::string::npos);
}

} // namespace
} // namespace vmk
