#pragma once

// Writes a file under a temporary name in the target's folder and puts it in the target's place
// only when every byte is on disk, so a failed write never leaves a partial file under the
// target's name and never harms a file that was there before.

#include <QByteArray>
#include <QString>

class QFileInfo;

namespace vmk {

class ReplacingFile {
public:
    // Creates the temporary file (mode as the folder asks, see file_io.h); Created() tells
    // whether that worked and ErrorText() why not. Temporary files that earlier writers left in
    // the folder when they were killed are removed first: those of this user for any target with
    // the target's extension (the exact name when it has none) that no running writer holds. A
    // writer holds a lock on its temporary file until it is in the target's place, and the
    // system drops the lock of a killed one.
    explicit ReplacingFile(const QString &target);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    bool Created() const { return fd_ >= 0 || committed_; }
    // Writes all bytes, syncs them and renames the file to the target. False with ErrorText()
    // set when any step failed; the temporary file is then removed.
    bool Commit(const QByteArray &bytes);
    // Writes bytes at the end of the temporary file, for a file written in parts, and starts them
    // for the disk; false with ErrorText() set when that failed (Commit() then fails too).
    bool Append(const QByteArray &bytes);
    // Syncs what Append wrote and renames the file to the target, as Commit(bytes) does.
    bool Commit();
    // The name of the temporary file, empty when none was created.
    const QString &TemporaryName() const { return temp_; }
    const QString &ErrorText() const { return error_; }

private:
    void Create(const QFileInfo &target);
    void Fail(const char *step, int code);
    // Marks the file failed with the step's error text; always false.
    bool Failed(const char *step, int code);

    QString target_;
    QString temp_;
    int fd_ = -1;
    qint64 appended_ = 0; // bytes written
    qint64 started_ = 0;  // bytes before the last append's, started for the disk
    bool committed_ = false;
    bool failed_ = false;
    QString error_;
};

} // namespace vmk
