/*
 * Runs the desktop opener as a child process with the link, waits a bounded time for it, and turns
 * how it ends into success or failure, logging each failure.
 */
#include "core/url_opener.h"

#include "core/debug_log.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace vmk {

bool OpenWithDesktopOpener(const QUrl &url, const QString &opener, int waitMs)
{
    // A name with a slash is used as a path; any other is looked up in PATH, and an empty result
    // means no opener.
    const QString program = opener.contains(u'/') ? opener : QStandardPaths::findExecutable(opener);
    if (program.isEmpty()) {
        WriteDebugLog(QStringLiteral("Open link: no %1 found").arg(opener));
        return false;
    }
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        WriteDebugLog(QStringLiteral("Open link: %1").arg(process->errorString()));
        delete process;
        return false;
    }
    if (!process->waitForFinished(waitMs)) {
        // Still running after waitMs counts as opened; the process stays parented to the
        // application and deletes itself when it finishes, since deleting a running QProcess would
        // kill the handler.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!opened)
        WriteDebugLog(QStringLiteral("Open link: %1 ended with %2").arg(opener).arg(process->exitCode()));
    delete process;
    return opened;
}

} // namespace vmk
