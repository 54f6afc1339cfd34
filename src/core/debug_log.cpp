#include "core/debug_log.h"

#include "core/clock.h"
#include "core/date_format.h"
#include "core/globals.h"
#include "platform/file_io.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace vmk {

namespace {

struct LogState {
    std::mutex mutex;
    FILE *file = nullptr;
    bool failureReported = false;
};

LogState &State()
{
    static LogState state;
    return state;
}

void ReportFailureOnce(LogState &state, const char *what, const std::string &reason)
{
    if (state.failureReported)
        return;
    state.failureReported = true;
    std::fprintf(stderr, "VMK: cannot %s the debug log %s: %s\n", what,
                 QFile::encodeName(DebugLogFileName()).constData(), reason.c_str());
}

// The log holds what the user did: it is written only in a folder of the user's that nobody else
// may change, and a new file is private. Empty, with the reason, when it cannot be opened.
FILE *OpenForAppend(std::string &reason)
{
    std::string refusal;
    const int fd = OpenInOwnFolder(QFile::encodeName(DebugLogFileName()).toStdString(),
                                   O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, &refusal);
    FILE *file = fd < 0 ? nullptr : ::fdopen(fd, "ab");
    if (!file) {
        reason = refusal.empty() ? std::string(std::strerror(errno)) : refusal;
        if (fd >= 0)
            ::close(fd);
    }
    return file;
}

bool WriteLine(FILE *file, const QByteArray &line)
{
    return std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), file) ==
               static_cast<size_t>(line.size()) &&
           std::fflush(file) == 0;
}

} // namespace

QString DebugLogFileName()
{
    return DebugPath + QStringLiteral("Vmk.dbg");
}

bool OpenDebugLog()
{
    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.file)
        std::fclose(state.file);
    state.failureReported = false; // each opening may report its first failure
    std::string reason;
    state.file = OpenForAppend(reason);
    if (!state.file)
        ReportFailureOnce(state, "open", reason);
    return state.file != nullptr;
}

void WriteDebugLog(const QString &text)
{
    try {
        const QString stamp =
            FormatDateTime(FormatSettings.ShortDateFormat + ' ' + FormatSettings.LongTimeFormat, ClockNow());
        const QByteArray line = (stamp + ':' + text + '\n').toUtf8();
        LogState &state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.file && DebugPath.isEmpty()) {
            // Before the folders are known there is no log file yet.
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
            return;
        }
        std::string reason;
        FILE *file = state.file ? state.file : OpenForAppend(reason);
        if (!file) {
            ReportFailureOnce(state, "open", reason);
            return;
        }
        if (!WriteLine(file, line))
            ReportFailureOnce(state, "write", std::strerror(errno));
        if (file != state.file)
            std::fclose(file);
    } catch (...) {
        // Logging must never take its caller down.
    }
}

void CloseDebugLog()
{
    LogState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.file && std::fclose(state.file) != 0)
        ReportFailureOnce(state, "close", std::strerror(errno));
    state.file = nullptr;
}

} // namespace vmk
