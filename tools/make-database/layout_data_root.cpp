// vmk-layout-data-root: lays out the data root the program would use and gives it its database
// when it has none. See Usage() for the options.

#include "core/globals.h"
#include "data/database_password.h"
#include "data/delivered_database.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitUsage = 2;

const char kUsage[] = "usage: vmk-layout-data-root [--group NAME] [--print-data-root] [--help]\n"
                      "\n"
                      "Lays out the data root ($VMK_DATA_ROOT, else the folder VorlenDMS at the mount point of\n"
                      "the file system holding the program) and builds its database data/data1.dat when it has\n"
                      "none. A new database gets a new random key in APP.INI unless APP.INI names one ([DATABASE]\n"
                      "Password); an existing database and its key are left as they are.\n"
                      "\n"
                      "Without --group the data root is private to the user running the tool: folders 0700,\n"
                      "files 0600. A data root that is already shared by a group stays shared. A symbolic link\n"
                      "in the data root (APP.INI, data or a file in data) is refused, never followed.\n"
                      "\n"
                      "  --group NAME       share the data root with the members of group NAME: the folders get\n"
                      "                     the group and mode 2770, the files the group and mode 0660; others\n"
                      "                     get no access\n"
                      "  --print-data-root  print the data root and change nothing\n"
                      "  --help             print this text\n";

struct Options {
    bool help = false;
    bool printDataRoot = false;
    std::optional<std::string> group;
};

// Nothing is created before every argument has been understood.
std::optional<Options> ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--print-data-root") {
            options.printDataRoot = true;
        } else if (arg == "--group" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.group = argv[++i];
        } else if (arg.rfind("--group=", 0) == 0 && arg.size() > 8) {
            options.group = arg.substr(8);
        } else {
            std::fprintf(stderr, "vmk-layout-data-root: unknown or incomplete option \"%s\"\n\n%s", arg.c_str(),
                         kUsage);
            return std::nullopt;
        }
    }
    return options;
}

// The modes and the group that every folder and file of the data root gets.
struct Layout {
    bool shared = false;
    gid_t group = 0;
    mode_t FolderMode() const { return shared ? 02770 : 0700; }
    mode_t FileMode() const { return shared ? 0660 : 0600; }
};

bool Fail(const std::string &what, const std::string &path)
{
    std::fprintf(stderr, "vmk-layout-data-root: cannot %s %s: %s\n", what.c_str(), path.c_str(), std::strerror(errno));
    return false;
}

// Another member of the group may put a link where a file or folder of the data root belongs;
// following it would change the group and mode of whatever it leads to, outside the data root.
bool RefuseLink(const std::string &path)
{
    std::fprintf(stderr,
                 "vmk-layout-data-root: %s is a symbolic link; links in the data root are not followed, so "
                 "nothing is done through it\n",
                 path.c_str());
    return false;
}

// An entry of the folder dir, opened to change its group and mode on what was opened, never
// through a link. -1 (the reason printed) when it cannot be, or is not of the kind asked for.
int OpenEntry(int dir, const std::string &name, const std::string &path, bool folder)
{
    const int fd = ::openat(dir, name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            RefuseLink(path);
        } else {
            errno = error;
            Fail(folder ? "use the folder" : "open", path);
        }
        return -1;
    }
    struct stat st {};
    if (!folder && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        Fail("use the file", path);
        return -1;
    }
    return fd;
}

// Gives an open entry the layout's group and mode; an entry that has them already is left
// untouched, so that a run by another member of the group changes nothing.
bool Apply(const Layout &layout, int fd, const std::string &path, mode_t mode)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Fail("examine", path);
    if (layout.shared && st.st_gid != layout.group && ::fchown(fd, static_cast<uid_t>(-1), layout.group) != 0)
        return Fail("give the group to", path);
    // The group change may clear the set-group-ID bit, so the mode is set after it.
    if (::fstat(fd, &st) != 0)
        return Fail("examine", path);
    if ((st.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        return Fail("set the mode of", path);
    return true;
}

// Opens the entry, lays it out and closes it again.
bool ApplyToEntry(const Layout &layout, int dir, const std::string &name, const std::string &path, bool folder)
{
    const int fd = OpenEntry(dir, name, path, folder);
    if (fd < 0)
        return false;
    const bool ok = Apply(layout, fd, path, folder ? layout.FolderMode() : layout.FileMode());
    ::close(fd);
    return ok;
}

// The folder name of dir, created when missing, laid out and opened; -1 when it cannot be, a link
// at its place included.
int MakeFolder(const Layout &layout, int dir, const std::string &name, const std::string &path)
{
    if (::mkdirat(dir, name.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail("create", path);
        return -1;
    }
    const int fd = OpenEntry(dir, name, path, true);
    if (fd >= 0 && !Apply(layout, fd, path, layout.FolderMode())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Every regular file of the data folder (the database, its journal, the lock file); a link
// among them is refused.
bool ApplyToFiles(const Layout &layout, int dataDir, const std::string &folder)
{
    const int listFd = ::openat(dataDir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *list = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!list) {
        if (listFd >= 0)
            ::close(listFd);
        return Fail("list", folder);
    }
    bool ok = true;
    while (const dirent *entry = ::readdir(list)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (name == "." || name == ".." || ::fstatat(dataDir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(st.st_mode))
            ok = RefuseLink(folder + "/" + name) && ok;
        else if (S_ISREG(st.st_mode))
            ok = ApplyToEntry(layout, dataDir, name, folder + "/" + name, false) && ok;
    }
    ::closedir(list);
    return ok;
}

// The type bits of the entry name of dir, not following a link; 0 when it is missing.
mode_t EntryType(int dir, const std::string &name)
{
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::optional<Layout> ChooseLayout(const Options &options, const std::string &root)
{
    Layout layout;
    if (options.group) {
        const struct group *g = ::getgrnam(options.group->c_str());
        if (!g) {
            std::fprintf(stderr, "vmk-layout-data-root: there is no group \"%s\"\n", options.group->c_str());
            return std::nullopt;
        }
        layout.shared = true;
        layout.group = g->gr_gid;
    } else if (vmk::IsGroupSharedFolder(root)) {
        struct stat st {};
        ::stat(root.c_str(), &st);
        layout.shared = true;
        layout.group = st.st_gid;
    }
    return layout;
}

// A key of 32 printable characters from 24 random bytes.
std::string NewDatabaseKey()
{
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

// A new database gets a key of its own unless APP.INI names one already.
bool EnsureDatabaseKey(const std::string &iniFile)
{
    vmk::IniFile ini(iniFile);
    if (!ini.ReadString("DATABASE", "Password", "").empty())
        return true;
    if (::sodium_init() < 0) {
        std::fprintf(stderr, "vmk-layout-data-root: no source of random numbers for the key\n");
        return false;
    }
    if (!ini.WriteString("DATABASE", "Password", NewDatabaseKey()))
        return Fail("write the database key to", iniFile);
    return true;
}

bool BuildDatabase(const QString &database, const std::string &iniFile)
{
    if (!EnsureDatabaseKey(iniFile))
        return false;
    QString error;
    const QString iniName = QFile::decodeName(iniFile.c_str());
    if (!vmk::BuildDeliveredDatabase(database, vmk::DatabasePasswordFrom(iniName), &error,
                                     vmk::AdminPasswordFrom(iniName))) {
        std::fprintf(stderr, "vmk-layout-data-root: %s\n", qPrintable(error));
        return false;
    }
    std::printf("Created the database %s.\n", qPrintable(database));
    return true;
}

// The data root's own folder is the one the options name, as it is; inside it nothing is followed.
int LayOutInside(const Layout &layout, const std::string &root, int rootDir)
{
    const std::string dataFolder = root + "/data";
    const int dataDir = MakeFolder(layout, rootDir, "data", dataFolder);
    if (dataDir < 0)
        return 1;
    const std::string iniFile = root + "/APP.INI";
    const QString database = vmk::DataRoot + QStringLiteral("/data/data1.dat");
    bool ok = true;
    if (EntryType(rootDir, "APP.INI") == S_IFLNK)
        ok = RefuseLink(iniFile);
    else if (EntryType(dataDir, "data1.dat") == S_IFLNK)
        ok = RefuseLink(dataFolder + "/data1.dat");
    else if (EntryType(dataDir, "data1.dat") != 0)
        std::printf("Database %s is in place.\n", qPrintable(database));
    else
        ok = BuildDatabase(database, iniFile);
    if (ok && EntryType(rootDir, "APP.INI") != 0)
        ok = ApplyToEntry(layout, rootDir, "APP.INI", iniFile, false);
    ok = ok && ApplyToFiles(layout, dataDir, dataFolder);
    ::close(dataDir);
    return ok ? 0 : 1;
}

int LayOut(const Options &options)
{
    const std::string root = QFile::encodeName(vmk::DataRoot).toStdString();
    const std::optional<Layout> layout = ChooseLayout(options, root);
    if (!layout)
        return 1;
    // The folders above the data root are the system's; they stay open to everyone who may
    // reach the data root.
    const QString parent = QFileInfo(vmk::DataRoot).absolutePath();
    if (!QDir().mkpath(parent)) {
        std::fprintf(stderr, "vmk-layout-data-root: cannot create %s\n", qPrintable(parent));
        return 1;
    }
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail("create", root);
        return 1;
    }
    const int rootDir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootDir < 0) {
        Fail("use the folder", root);
        return 1;
    }
    int status = Apply(*layout, rootDir, root, layout->FolderMode()) ? 0 : 1;
    if (status == 0)
        status = LayOutInside(*layout, root, rootDir);
    ::close(rootDir);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return kExitUsage;
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    // The program's own executable lies in the same folder, so this finds the same data root.
    vmk::DataRoot = QString::fromLocal8Bit(vmk::paths::DataRootFor(vmk::paths::ProgramFolder()));
    if (options->printDataRoot) {
        std::printf("%s\n", qPrintable(vmk::DataRoot));
        return 0;
    }
    return LayOut(*options);
}
