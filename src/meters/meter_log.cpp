/*
 * Writes time-stamped lines to a meter's log file, opening and closing the file for each line. A
 * file that stops taking lines is reported once to a process-wide handler, and again only after a
 * line has got through in between. The set of failing files and the handler share one mutex.
 */
#include "meters/meter_log.h"

#include "platform/file_io.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace vmk {

std::string LogTimeStamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const time_t secs = system_clock::to_time_t(now);
    // The milliseconds come from the same time point as the seconds, so the stamp and its fraction
    // agree.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    struct tm local {};
    localtime_r(&secs, &local);
    char buf[64];
    // Gives "YYYY-MM-DD hh:mm:ss:mmm", with a colon before the milliseconds.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d:%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
    return buf;
}

namespace {

struct FailureNotes {
    std::mutex mutex;
    LogFailureHandler handler = nullptr;
    std::set<std::string> failing; // files whose last line was lost
};

FailureNotes &Notes()
{
    // Built on first use and shared by every log of the process.
    static FailureNotes notes;
    return notes;
}

void NoteResult(const std::string &fileName, bool written, const std::string &reason)
{
    FailureNotes &notes = Notes();
    LogFailureHandler handler = nullptr;
    {
        std::lock_guard lock(notes.mutex);
        // A successful write clears the file's failure, so that a later failure is reported again.
        if (written) {
            notes.failing.erase(fileName);
            return;
        }
        // Only the first failure of a run is reported; repeats are swallowed until a line gets
        // through.
        if (!notes.failing.insert(fileName).second)
            return;
        handler = notes.handler;
    }
    // The handler runs outside the lock, so it may write a log line or set a handler without
    // deadlocking.
    if (handler)
        handler(fileName, reason);
}

} // namespace

void SetLogFailureHandler(LogFailureHandler handler)
{
    std::lock_guard lock(Notes().mutex);
    Notes().handler = handler;
}

bool Tlog::WriteLine(const std::string &text) const
{
    const std::string line = LogTimeStamp() + " " + text + "\r\n";
    // Every reading passes through the log: it is written only in a folder of the user's that
    // nobody else may change, and a new file is private.
    std::string refusal;
    const int fd = OpenInOwnFolder(FileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, &refusal);
    if (fd < 0) {
        NoteResult(FileName, false, refusal.empty() ? std::string(std::strerror(errno)) : refusal);
        return false;
    }
    const bool written = WriteAll(fd, line.data(), line.size());
    // errno is saved before close can change it, so the reason names the write's error.
    int error = errno;
    const bool closed = ::close(fd) == 0;
    // After a good write, the error of a failing close becomes the reason instead.
    if (written && !closed)
        error = errno;
    NoteResult(FileName, written && closed, written && closed ? std::string() : std::strerror(error));
    return written && closed;
}

} // namespace vmk
