#pragma once

// The feedback archive: several files packed back to back after an 86-byte header, with a
// directory of 266-byte entries at the end. The archive is only ever written or appended to;
// nothing here extracts an entry. The file stays open from construction to destruction and is
// complete on disk after Flush, Compact or destruction.
//
// Offsets and sizes are 32-bit in the format, so a file or an archive that would reach 4 GiB is
// refused with PakError instead of being stored with a wrapped size.

#include "core/qel_pak_directory.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <memory>

namespace vmk {

class TqelPak : public QObject {
public:
    // Opens the archive for reading and writing, creating it (owner-only) when missing.
    // Throws PakError when it cannot be created, opened or read.
    TqelPak(QObject *owner, const QString &fileName);
    // Flushes; errors are swallowed here because a destructor must not throw (call Flush
    // first to see them).
    ~TqelPak() override;

    // Appends the source file's bytes as a new entry; a missing source is skipped.
    void AddFile(const QString &source, const QString &name, uint16_t flags);
    // Writes the header and the directory.
    void Flush();
    // Rewrites the data area without gaps and truncates the file after the directory.
    void Compact();

    const QString &FileName() const { return fileName_; }
    const TqelPakHeader &Header() const { return *header_; }
    const TqelPakDirectory &Directory() const { return *directory_; }

private:
    void OpenStream();

    QString fileName_;
    std::unique_ptr<QFile> stream_;
    std::unique_ptr<TqelPakHeader> header_;
    std::unique_ptr<TqelPakDirectory> directory_;
};

// Opens path for reading and writing as a file that only its owner may read, creating it when
// missing; an existing file is made owner-only too. Like a log, it is opened only in a folder of
// the user's that nobody else may change, and never through a link (see OpenInOwnFolder).
// Throws PakError.
std::unique_ptr<QFile> OpenOwnerOnlyFile(const QString &path);

} // namespace vmk
