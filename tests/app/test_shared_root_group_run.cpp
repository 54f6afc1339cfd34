// A start of the built program by a user outside the group that shares the data root. Only root
// can start a program as another user, so as anyone else the test is skipped.

#include "app/startup_sequence.h"
#include "vmk_run.h"

#include "support/file_modes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

constexpr uid_t kNobody = 65534;

// The data root laid out for a group (folders 2770, files 0660, owner root): "nobody", in none of
// its groups, is told which group it must join, beside the lock file and the reason.
TEST(SharedRootGroupRun, AUserOutsideTheGroupIsToldWhichGroupToJoin)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting the program as another user needs root";
    const gid_t gid = test::AnotherGroup();
    ASSERT_NE(gid, static_cast<gid_t>(kNobody));
    const struct group *g = ::getgrgid(gid);
    ASSERT_NE(g, nullptr);
    const QString groupName = QString::fromLocal8Bit(g->gr_name);

    test::VmkSandbox box;
    box.LayOutDatabase();
    const QString base = box.DataRoot() + "/..";
    const QString root = box.DataRoot();
    for (const QString &folder : {root, root + "/data"}) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
    }
    ASSERT_EQ(::chown(QFile::encodeName(box.DatabasePath()).constData(), 0, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(box.DatabasePath()).constData(), 0660), 0);
    // The user's own folders: the per-user folder's parent and a runtime folder for its endpoints.
    const QString home = base + "/nobody-home";
    const QString runtime = base + "/nobody-run";
    for (const QString &folder : {home, runtime}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }
    for (QString up = QDir::cleanPath(base); up != "/" && !up.isEmpty(); up = QFileInfo(up).path()) {
        if (up == QDir::tempPath())
            break;
        ASSERT_EQ(::chmod(QFile::encodeName(up).constData(), 0755), 0); // the sandbox is open to nobody
    }

    // The build may lie in a folder closed to "nobody" (root's home): it starts a copy of the
    // program in the sandbox, which needs nothing else of the build folder to reach the lock.
    const QString program = QDir::cleanPath(base + "/nobody-bin/VMK");
    ASSERT_TRUE(QDir().mkpath(base + "/nobody-bin"));
    ASSERT_EQ(::chmod(QFile::encodeName(base + "/nobody-bin").constData(), 0755), 0);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VMK_BIN_DIR") + "/VMK", program));
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);

    const std::string shm = box.ShmName() + "-nobody";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VMK_NONINTERACTIVE", "1");
    env.insert("VMK_DATA_ROOT", root);
    env.insert("XDG_DATA_HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("HOME", home);
    env.insert("VMK_SHM_NAME", QString::fromStdString(shm));
    env.insert("VMK_ENDPOINT_PREFIX", QStringLiteral("vmk-test-nobody.%1").arg(::getpid()));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(126);
    });
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    const auto code = test::VmkSandbox::WaitForExit(p);
    ::shm_unlink(shm.c_str());
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(*code, kExitLockFailed) << errors.toStdString();
    EXPECT_TRUE(errors.contains("Error: The database cannot be locked for this program") &&
                errors.contains(root + "/data/data1.ldb") && errors.contains("Permission denied"))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains("Only members of the group that shares the data root may use it: " + groupName) &&
                errors.contains("Ask the administrator to add you to that group, then log out and log in again."))
        << errors.toStdString();
}

} // namespace
} // namespace vmk
