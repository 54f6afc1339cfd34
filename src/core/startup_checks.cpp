#include "core/startup_checks.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "platform/file_io.h"
#include "platform/message_endpoint.h"
#include "platform/own_folder.h"
#include "platform/share_block.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vmk {
namespace {

// The lock is the process's own: it is held from the test to the end of the run.
int &LockFd()
{
    static int fd = -1;
    return fd;
}

} // namespace

std::optional<QString> PerUserFolderRefusal()
{
    std::string why;
    const int fd = OpenOwnFolder(QFile::encodeName(DebugPath).toStdString(), &why);
    if (fd >= 0)
        ::close(fd);
    if (why.empty())
        return std::nullopt;
    return GetLangStr("The per-user folder is not yours alone, so the program does not start:") +
           QStringLiteral("\r\n") + QString::fromLocal8Bit(why.c_str());
}

QString DatabaseLockPath()
{
    return DataRoot + QStringLiteral("/data/data1.ldb");
}

std::optional<StartupMessage> DatabaseInUseMessage(int languageId)
{
    switch (languageId) {
    case 1035:
        return StartupMessage{QStringLiteral("Ohjelma on auki toisella käyttäjällä!"), QStringLiteral("Varoitus")};
    case 1036:
        return StartupMessage{QStringLiteral("Le programme est utilisé par un autre utilisateur, veuillez vérifier!"),
                              QStringLiteral("Avertissement")};
    case 1046:
        return StartupMessage{QStringLiteral("O programa está sendo usado por outro usuário, verifique!"),
                              QStringLiteral("Aviso")};
    case 2052:
        return StartupMessage{QStringLiteral("程序已经被其他用户打开，请检查！"), QStringLiteral("警告")};
    case 2077:
        return StartupMessage{QStringLiteral("Programmet används av en annan användare, vänligen kolla upp det!"),
                              QStringLiteral("Varning")};
    case 1033:
        return StartupMessage{QStringLiteral("The program is being used by another user, please check it!"),
                              QStringLiteral("Warning")};
    default:
        return std::nullopt;
    }
}

namespace {

// A second lock of the whole file by records: programs that lock by records (fcntl) do not see a
// flock, and the other way round. It is taken on the same open file, so where the file system
// emulates flock by records the two do not collide.
bool LockRecords(int fd, bool writable)
{
    struct flock whole {};
    whole.l_type = writable ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

bool HeldByAnother(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN || error == EACCES;
}

} // namespace

DatabaseLockResult TakeDatabaseLock()
{
    if (LockFd() >= 0)
        return {DatabaseLockState::Held, 0};
    const std::string path = QFile::encodeName(DatabaseLockPath()).toStdString();
    // Everyone who may use the database may create the lock file: its mode follows the data
    // folder, shared with the folder's group or private. A lock file another user left may be
    // locked through a read-only open. Neither the data folder nor the file may be a link, which
    // another member of a shared data root could have put there to lead the open out of it.
    bool writable = true;
    int fd = OpenCreatingInFolder(path, O_RDWR | O_CREAT | O_CLOEXEC);
    int error = errno;
    if (fd < 0 && error == EACCES) {
        writable = false;
        fd = OpenCreatingInFolder(path, O_RDONLY | O_CLOEXEC);
    }
    // A file that could not be created says why: the permission, not its absence.
    if (fd < 0)
        return {DatabaseLockState::Failed, error};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !LockRecords(fd, writable)) {
        error = errno;
        ::close(fd);
        return HeldByAnother(error) ? DatabaseLockResult{DatabaseLockState::InUse, 0}
                                    : DatabaseLockResult{DatabaseLockState::Failed, error};
    }
    LockFd() = fd;
    return {DatabaseLockState::Held, 0};
}

bool DatabaseLocked()
{
    return TakeDatabaseLock().State != DatabaseLockState::Held;
}

void ReleaseDatabaseLock()
{
    if (LockFd() >= 0) {
        ::close(LockFd());
        LockFd() = -1;
    }
}

namespace {

bool InGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (const gid_t g : groups)
            if (g == gid)
                return true;
    return false;
}

// The group that shares the data root when this user is outside it: the first of the data root,
// its data folder and the lock file that is open to its group and not to others.
std::optional<QString> SharingGroupOutsideOf()
{
    for (const QString &path : {DataRoot, DataRoot + QStringLiteral("/data"), DatabaseLockPath()}) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & S_IRWXG) == 0 ||
            (st.st_mode & S_IRWXO) != 0 || InGroup(st.st_gid))
            continue;
        const struct group *g = ::getgrgid(st.st_gid);
        return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
    }
    return std::nullopt;
}

} // namespace

QString DatabaseLockFailureMessage(int error)
{
    QString text = GetLangStr("The database cannot be locked for this program, so it does not start:") +
                   QStringLiteral("\r\n") + DatabaseLockPath() + QStringLiteral("\r\n") +
                   QString::fromLocal8Bit(std::strerror(error));
    // A shared data root is open only to its group: a user outside it learns which group to join.
    if (error == EACCES || error == EPERM) {
        if (const std::optional<QString> group = SharingGroupOutsideOf())
            text += QStringLiteral("\r\n") +
                    GetLangStr("Only members of the group that shares the data root may use it:") + QLatin1Char(' ') +
                    *group + QStringLiteral("\r\n") +
                    GetLangStr("Ask the administrator to add you to that group, then log out and log in again.");
    }
    return text;
}

InstanceCheck CheckInstanceAndLock(uint32_t appHandle)
{
    if (ShareData && ShareData->AppHandle != 0 && ShareData->AppHandle != appHandle &&
        WindowEndpointAlive(ShareData->AppHandle)) {
        PostMessageTo(ShareData->AppHandle, WM_SYSCOMMAND, SC_RESTORE, 0);
        FlushPostedMessages(2000);
        return InstanceCheck::HandedOver;
    }
    const DatabaseLockResult lock = TakeDatabaseLock();
    if (lock.State == DatabaseLockState::InUse) {
        WriteDebugLog(QStringLiteral("The database is in use by another user."));
        if (const std::optional<StartupMessage> m = DatabaseInUseMessage(GlobalOption.LanguageID))
            Ui().MessageBox(m->Text, m->Caption, MsgIcon::Error, MsgButtons::Ok);
        return InstanceCheck::InUse;
    }
    if (lock.State == DatabaseLockState::Failed) {
        WriteDebugLog(DatabaseLockFailureMessage(lock.Error));
        Ui().MessageBox(DatabaseLockFailureMessage(lock.Error), GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
        return InstanceCheck::LockFailed;
    }
    if (ShareData)
        ShareData->AppHandle = appHandle;
    return InstanceCheck::Start;
}

bool CheckRunningInstance(uint32_t appHandle)
{
    return CheckInstanceAndLock(appHandle) != InstanceCheck::Start;
}

} // namespace vmk
