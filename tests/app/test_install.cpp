// `cmake --install` of this build as a packager runs it: into a stage (DESTDIR), as root, under a
// strict umask. Stand-ins for id, getent and groupadd on the PATH say "root", "no such group" and
// record a call, so that nothing reaches the machine's own groups whoever runs the test.

#include "support/file_modes.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

QString BuildDir()
{
    const char *bin = std::getenv("VMK_BIN_DIR");
    return bin ? QDir::cleanPath(QString::fromLocal8Bit(bin) + QStringLiteral("/..")) : QString();
}

// Installs of one build take turns: they share the filled-in desktop entry and the manifest.
class InstallLock {
public:
    InstallLock()
        : fd_(::open(QFile::encodeName(BuildDir() + "/install-test.lock").constData(), O_RDWR | O_CREAT, 0600))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~InstallLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    InstallLock(const InstallLock &) = delete;
    InstallLock &operator=(const InstallLock &) = delete;

private:
    int fd_;
};

struct InstallRun {
    int exitCode = -1;
    QString output;
    // The manifest's lines, each a path in the stage.
    QStringList manifest;
};

class InstallTest : public ::testing::Test {
protected:
    InstallTest()
    {
        const QString tools = Path("tools");
        QDir().mkpath(tools);
        Script(tools + "/id", "echo 0\n");
        Script(tools + "/getent", "exit 2\n");
        Script(tools + "/groupadd", "echo \"$@\" >> '" + GroupAddCalls() + "'\n");
    }

    QString Path(const QString &name) const { return QString::fromStdString(dir.path()) + QLatin1Char('/') + name; }
    QString GroupAddCalls() const { return Path("groupadd-calls"); }

    static void Script(const QString &path, const QString &body)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body).toUtf8());
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    }

    // A staged install under umask 077 with the given prefix. The manifest is the one of the
    // install's only component: a plain install's install_manifest.txt, under a name of its own so
    // that the test leaves the manifest of a real install in this build alone.
    InstallRun Install(const QString &prefix, const QString &stage)
    {
        InstallLock lock;
        const QString manifest = BuildDir() + "/install_manifest_Unspecified.txt";
        QFile::remove(manifest);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", stage);
        env.insert("PATH", Path("tools") + ":" + env.value("PATH"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        {
            test::ScopedUmask strict(077);
            p.start("cmake", {"--install", BuildDir(), "--prefix", prefix, "--component", "Unspecified"});
            p.waitForStarted(30000);
        }
        InstallRun run;
        if (!p.waitForFinished(300000))
            return run;
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.output = QString::fromLocal8Bit(p.readAll());
        QFile list(manifest);
        if (list.open(QIODevice::ReadOnly))
            run.manifest = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    test::TempDir dir;
};

QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

bool IsElf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f"
                                                                  "ELF");
}

// Everything lands in the stage: no group is made on this machine and no data root is laid out
// (a layout tool planted at the prefix records any call). The stage's folders and files get their
// modes whatever the umask, every file is in the manifest, and removing what it lists removes
// every file.
TEST_F(InstallTest, AStagedInstallStaysInTheStageWithItsModesAndAManifestThatUninstallsIt)
{
    const QString prefix = Path("my programs");
    const QString stage = Path("stage");
    QDir().mkpath(prefix + "/lib/vmk");
    Script(prefix + "/lib/vmk/vmk-layout-data-root", "echo \"$@\" >> '" + Path("layout-calls") + "'\n");
    QDir().mkpath(stage);

    const InstallRun run = Install(prefix, stage);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(GroupAddCalls())) << test::ReadTextFile(GroupAddCalls().toStdString());
    EXPECT_FALSE(QFile::exists(Path("layout-calls"))) << test::ReadTextFile(Path("layout-calls").toStdString());
    EXPECT_FALSE(run.output.contains("data root")) << run.output.toStdString();

    const QString root = stage + prefix;
    for (const char *file :
         {"lib/vmk/VMK", "lib/vmk/vmk-layout-data-root", "lib/vmk/vmk-make-database", "lib/vmk/vmk-post-message",
          "lib/vmk/meter-sim", "lib/vmk/meter-host", "lib/vmk/ZovIdare_VorlenZarnik.so",
          "lib/vmk/ZovIdare_VorlenOrvane.so", "lib/vmk/ZovIdare_VorlenXevo.so", "lib/vmk/1033/UserGuide.pdf",
          "lib/vmk/Image/Splash.jpg", "include/vmk_meter_plugin.h", "share/applications/vmk.desktop",
          "share/icons/hicolor/scalable/apps/vmk.svg"})
        EXPECT_TRUE(QFileInfo(root + "/" + file).isFile()) << file;

    // The manifest names each file where the package puts it, without the stage.
    const QStringList files = FilesUnder(stage);
    QStringList listed;
    for (const QString &file : run.manifest)
        listed << stage + file;
    listed.sort();
    EXPECT_EQ(listed.join('\n').toStdString(), files.join('\n').toStdString());

    QDirIterator folders(stage, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = folders.next();
        EXPECT_EQ(test::ModeOf(QFile::encodeName(folder).toStdString()), 0755u) << folder.toStdString();
    }
    for (const QString &file : files) {
        const mode_t expected = IsElf(file) ? 0755u : 0644u;
        EXPECT_EQ(test::ModeOf(QFile::encodeName(file).toStdString()), expected) << file.toStdString();
    }

    for (const QString &file : listed)
        EXPECT_TRUE(QFile::remove(file)) << file.toStdString();
    EXPECT_EQ(FilesUnder(stage), QStringList());
}

// The Exec= value as a desktop launcher reads it: the value's escapes first (\s \n \t \r \\), then
// the arguments, split at blanks outside double quotes, where a backslash keeps the next
// character; %% is a percent sign in or out of quotes, as desktop launchers expand it first. Answers nothing for a line
// it cannot read.
std::optional<QStringList> ExecArguments(const QString &value)
{
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\')) {
            line += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        const char c = value[i].toLatin1();
        line += c == 's'   ? QChar(' ')
                : c == 'n' ? QChar('\n')
                : c == 't' ? QChar('\t')
                : c == 'r' ? QChar('\r')
                           : value[i];
    }
    QStringList args;
    QString arg;
    bool quoted = false;
    bool inArg = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('%') && i + 1 < line.size() && line[i + 1] == QLatin1Char('%'))
                arg += line[++i];
            else if (c == QLatin1Char('%'))
                return std::nullopt; // a field code inside quotes
            else if (c == QLatin1Char('\\') && i + 1 < line.size() && QStringLiteral("\"`$\\").contains(line[i + 1]))
                arg += line[++i];
            else
                arg += c;
        } else if (c == QLatin1Char(' ')) {
            if (inArg)
                args << arg;
            arg.clear();
            inArg = false;
        } else if (c == QLatin1Char('"')) {
            quoted = inArg = true;
        } else if (c == QLatin1Char('%')) {
            if (i + 1 >= line.size() || line[i + 1] != QLatin1Char('%'))
                return std::nullopt; // a field code: not expected here
            arg += line[++i];
            inArg = true;
        } else if (QStringLiteral("\\\"'><~|&;$*?#()`\t").contains(c)) {
            return std::nullopt; // reserved outside quotes
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArg)
        args << arg;
    return args;
}

// Whatever the prefix holds, the menu entry starts the installed program and nothing else.
TEST_F(InstallTest, TheDesktopEntryStartsTheProgramFromAnyPrefix)
{
    const char *const prefixes[] = {"/opt/VMK Programs", "/opt/a\"b`c$HOME d", "/opt/100% vmk", "/usr/local"};
    int n = 0;
    for (const char *prefix : prefixes) {
        SCOPED_TRACE(prefix);
        const QString stage = Path(QStringLiteral("stage%1").arg(n++));
        QDir().mkpath(stage);
        const InstallRun run = Install(QString::fromUtf8(prefix), stage);
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QString entryPath = stage + prefix + "/share/applications/vmk.desktop";
        EXPECT_TRUE(run.manifest.contains(QString::fromUtf8(prefix) + "/share/applications/vmk.desktop"));
        const QString entry = QString::fromStdString(test::ReadTextFile(entryPath.toStdString()));
        QStringList execLines;
        for (const QString &line : entry.split(QLatin1Char('\n')))
            if (line.startsWith("Exec="))
                execLines << line.mid(5);
        ASSERT_EQ(execLines.size(), 1) << entry.toStdString();
        const std::optional<QStringList> args = ExecArguments(execLines.front());
        ASSERT_TRUE(args.has_value()) << execLines.front().toStdString();
        EXPECT_EQ(args->join(QLatin1Char('|')).toStdString(), std::string(prefix) + "/lib/vmk/VMK")
            << execLines.front().toStdString();
        EXPECT_TRUE(QFileInfo(stage + prefix + "/lib/vmk/VMK").isExecutable());
    }
    // The user guide tells how to start the program of a default install: there it is.
    const char *source = std::getenv("VMK_SOURCE_DIR");
    const std::string guide = test::ReadTextFile(std::string(source ? source : "") + "/docs/user-guide.md");
    EXPECT_NE(guide.find("`/usr/local/lib/vmk/VMK`"), std::string::npos);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("stage%1").arg(n - 1)) + "/usr/local/lib/vmk/VMK").isExecutable());
}

} // namespace
} // namespace vmk
