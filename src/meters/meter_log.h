#pragma once

// A meter model's log: one time-stamped line per step of an operation, appended to a file that
// is opened and closed for every line so that the program and a library can share it. The log
// holds every reading, so it is written only in a folder of the user's that nobody else may change
// (see OpenInOwnFolder), and a new file is private.

#include <string>

namespace vmk {

// The log's words, as the GBK bytes that the log files have always held.
namespace logword {
inline constexpr char Success[] = "\xB3\xC9\xB9\xA6";                        // 成功
inline constexpr char Failure[] = "\xCA\xA7\xB0\xDC";                        // 失败
inline constexpr char Send[] = "\xB7\xA2\xCB\xCD";                           // 发送
inline constexpr char Timeout[] = "\xB3\xAC\xCA\xB1";                        // 超时
inline constexpr char ReceiveTimeout[] = "\xBD\xD3\xCA\xD5\xB3\xAC\xCA\xB1"; // 接收超时
inline constexpr char AcceptTimeout[] = "\xBD\xD3\xCA\xDC\xB3\xAC\xCA\xB1";  // 接受超时
inline constexpr char Handling[] = "\xB4\xA6\xC0\xED:";                      // 处理:
inline constexpr char Illegal[] = "\xB7\xC7\xB7\xA8:";                       // 非法:
} // namespace logword

class Tlog {
public:
    explicit Tlog(std::string fileName) : FileName(std::move(fileName)) {}

    // Appends "YYYY-MM-DD hh:mm:ss:zzz " + text + CR LF, in local time, with the text's bytes as
    // they are. Logging is best effort: a line that cannot be written is lost and false returned.
    bool WriteLine(const std::string &text) const;

    std::string FileName;
};

// The time stamp of a log line for the current local time.
std::string LogTimeStamp();

// Told of the first line that could not be written to a log file (the file and the reason: the
// system's error, or why its folder is refused);
// further failures of that file stay silent until one of its lines is written again, so that a
// full disk is noted once, not at every reading. The program notes it in its debug log.
using LogFailureHandler = void (*)(const std::string &fileName, const std::string &reason);
void SetLogFailureHandler(LogFailureHandler handler);

} // namespace vmk
