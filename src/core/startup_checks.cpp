#include "core/startup_checks.h"

#include "core/globals.h"
#include "core/ui_services.h"
#include "platform/message_endpoint.h"
#include "platform/share_block.h"

#include <QFile>
#include <QPrinterInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vmk {
namespace {

// The lock is the process's own: it is held from the test to the end of the run.
int &LockFd()
{
    static int fd = -1;
    return fd;
}

} // namespace

QString DatabaseLockPath()
{
    return DataRoot + QStringLiteral("/data/data1.ldb");
}

StartupMessage DatabaseInUseMessage(int languageId)
{
    switch (languageId) {
    case 1035:
        return {QStringLiteral("Ohjelma on auki toisella käyttäjällä!"), QStringLiteral("Varoitus")};
    case 1036:
        return {QStringLiteral("Le programme est utilisé par un autre utilisateur, veuillez vérifier!"),
                QStringLiteral("Avertissement")};
    case 1046:
        return {QStringLiteral("O programa está sendo usado por outro usuário, verifique!"),
                QStringLiteral("Aviso")};
    case 2052:
        return {QStringLiteral("程序已经被其他用户打开，请检查！"), QStringLiteral("警告")};
    case 2077:
        return {QStringLiteral("Programmet används av en annan användare, vänligen kolla upp det!"),
                QStringLiteral("Varning")};
    default:
        return {QStringLiteral("The program is being used by another user, please check it!"),
                QStringLiteral("Warning")};
    }
}

bool DatabaseLocked()
{
    if (LockFd() >= 0)
        return false;
    const QByteArray path = QFile::encodeName(DatabaseLockPath());
    // Every user of the database must be able to lock the file, so it is created for all, and a
    // file another user created may be locked through a read-only open.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }
    LockFd() = fd;
    return false;
}

void ReleaseDatabaseLock()
{
    if (LockFd() >= 0) {
        ::close(LockFd());
        LockFd() = -1;
    }
}

bool CheckRunningInstance(uint32_t appHandle)
{
    if (ShareData && ShareData->AppHandle != 0 && ShareData->AppHandle != appHandle &&
        WindowEndpointAlive(ShareData->AppHandle)) {
        PostMessageTo(ShareData->AppHandle, WM_SYSCOMMAND, SC_RESTORE, 0);
        FlushPostedMessages(2000);
        return true;
    }
    if (DatabaseLocked()) {
        const StartupMessage m = DatabaseInUseMessage(GlobalOption.LanguageID);
        Ui().MessageBox(m.Text, m.Caption, MsgIcon::Error, MsgButtons::Ok);
        return true;
    }
    if (ShareData)
        ShareData->AppHandle = appHandle;
    return false;
}

bool DefaultPrinterAvailable()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() && !printer.printerName().isEmpty();
}

} // namespace vmk
