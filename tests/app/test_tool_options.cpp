/*
 * Runs each built command-line tool as a child process in an empty temporary folder and checks its
 * option handling: --help prints a usage line on standard output with status 0, an unknown option
 * is refused with status 2 and a usage line on standard error, and neither run leaves anything in
 * the folder. The message-posting tool is also checked end to end, first with no window of its
 * class and then against a MessageEndpoint bound to that class, which must receive the message and
 * both parameters.
 */
#include "platform/message_endpoint.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <unistd.h>

namespace vmk {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a tool in an empty folder that is also its home, per-user folder, ports folder and data
// root, so that anything it creates shows up there.
ToolRun RunTool(const test::TempDir &dir, const QString &tool, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QString::fromStdString(dir.path());
    // All three point at the same folder, so anything the tool writes to its home, per-user or
    // ports folder is caught by Contents.
    for (const char *name : {"HOME", "XDG_DATA_HOME", "VMK_PORTS_DIR"})
        env.insert(QString::fromLatin1(name), home);
    env.insert(QStringLiteral("VMK_DATA_ROOT"), home + QStringLiteral("/VorlenDMS"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    // VMK_BIN_DIR overrides where the tools are found; otherwise they are expected beside the test
    // binary.
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    p.start(bin + QLatin1Char('/') + tool, args);
    ToolRun run;
    // A run that takes over 30 seconds or crashes keeps exitCode at -1, so every expectation of 0,
    // 1 or 2 fails.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QStringList Contents(const test::TempDir &dir)
{
    // Hidden entries count too, and the dot entries are left out so that an untouched folder gives
    // an empty list.
    return QDir(QString::fromStdString(dir.path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class ToolOptions : public ::testing::TestWithParam<const char *> {};

TEST_P(ToolOptions, HelpShowsTheUsageAndCreatesNothing)
{
    test::TempDir dir;
    const ToolRun run = RunTool(dir, QString::fromLatin1(GetParam()), {QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: "))) << run.out.toStdString();
    EXPECT_TRUE(Contents(dir).isEmpty()) << Contents(dir).join(' ').toStdString();
}

TEST_P(ToolOptions, UnknownOptionIsRefusedWithStatusTwoAndCreatesNothing)
{
    test::TempDir dir;
    // Three shapes are refused: an unknown long option alone, one after a positional argument, and
    // an unknown short option.
    for (const QStringList &args :
         {QStringList{QStringLiteral("--no-such-option")},
          QStringList{QStringLiteral("out"), QStringLiteral("--no-such-option")}, QStringList{QStringLiteral("-z")}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun run = RunTool(dir, QString::fromLatin1(GetParam()), args);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: "))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(Contents(dir).isEmpty()) << Contents(dir).join(' ').toStdString();
    }
}

TEST(PostMessageTool, ReachesTheWindowOfTheClassOrSaysNoneIsOpen)
{
    test::TempDir dir;
    // The process id in the class name keeps test runs going at the same time from reaching each
    // other's window.
    const QString className = QStringLiteral("VmkPostTool%1").arg(getpid());
    ToolRun run = RunTool(dir, QStringLiteral("vmk-post-message"),
                          {QStringLiteral("--class"), className, QStringLiteral("WM_APP_TERMINATE")});
    // No endpoint is bound to the class yet, so the tool must exit with 1 and say there is no
    // window.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no window"))) << run.err.toStdString();

    MessageEndpoint window(AllocateWindowHandle());
    ASSERT_TRUE(window.BindClassName(className.toStdString()));
    // The two numbers after the message name become wParam and lParam: "-3" is read as a negative
    // decimal, "0x10" as hexadecimal, giving 16.
    run = RunTool(dir, QStringLiteral("vmk-post-message"),
                  {QStringLiteral("--class"), className, QStringLiteral("WM_APP_TERMINATE"), QStringLiteral("-3"),
                   QStringLiteral("0x10")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto got = window.Wait(30000);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Msg, WM_APP_TERMINATE);
    EXPECT_EQ(got->WParam, -3);
    EXPECT_EQ(got->LParam, 16);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolOptions,
                         ::testing::Values("meter-sim", "vmk-make-database", "vmk-screenshot", "vmk-post-message",
                                           "vmk-layout-data-root", "meter-host"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // Dashes are dropped because gtest accepts only letters, digits and
                             // underscores in parameter names, so "meter-sim" becomes "metersim".
                             QString name = QString::fromLatin1(info.param);
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
} // namespace vmk
