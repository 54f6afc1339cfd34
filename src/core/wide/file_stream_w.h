#pragma once

// A file stream opened or created by its name, in the open modes of the program's stream class:
// the create mode, or access in bits 0-1. Linux has no mandatory sharing modes, so the sharing
// bits 4-7 are accepted and ignored.

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace vmk {

constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream that could not be created or opened; the message names the full path and the reason.
class EFileStreamError : public std::runtime_error {
public:
    EFileStreamError(const QString &message, int code)
        : std::runtime_error(message.toStdString()), message_(message), code_(code)
    {
    }
    const QString &Message() const { return message_; }
    int Code() const { return code_; }

private:
    QString message_;
    int code_;
};
class EFCreateError : public EFileStreamError {
    using EFileStreamError::EFileStreamError;
};
class EFOpenError : public EFileStreamError {
    using EFileStreamError::EFileStreamError;
};

class TFileStreamW {
public:
    // fmCreate creates or empties the file (new files get the folder's file mode); any other
    // mode opens an existing file. Throws EFCreateError or EFOpenError.
    TFileStreamW(const QString &fileName, uint16_t mode);
    ~TFileStreamW();
    TFileStreamW(const TFileStreamW &) = delete;
    TFileStreamW &operator=(const TFileStreamW &) = delete;

    const QString &FileName() const { return fileName_; }
    int Handle() const { return fd_; }

    // Bytes read (0 at the end); -1 on an error.
    int64_t Read(void *buffer, int64_t count);
    // Bytes written; less than count when the file refused more (full disk), errno tells why.
    int64_t Write(const void *buffer, int64_t count);
    // origin: 0 from the start, 1 from the current position, 2 from the end. The new position.
    int64_t Seek(int64_t offset, int origin);
    int64_t Position() { return Seek(0, 1); }
    int64_t Size();
    // Cuts or extends the file to size; false with errno set when that failed.
    bool SetSize(int64_t size);

private:
    QString fileName_;
    int fd_ = -1;
};

} // namespace vmk
