/*
 * Maintains an archive file made of a header, the packed file contents one after another, and a
 * directory of items at the header's DirOffset. The constructor opens or creates the file
 * owner-only and reads the header and the directory back. AddFile appends a source's bytes where
 * the directory used to start and moves DirOffset past them. Flush rewrites the header and the
 * directory, and the destructor calls it. Compact copies the contents in directory order straight
 * after the header, truncates the file and flushes.
 */
#include "core/qel_pak.h"

#include "platform/file_io.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

// Offsets and sizes are stored as 32-bit values, so every file and its end offset must stay below
// 4 GiB.
constexpr qint64 kLimit = qint64(std::numeric_limits<uint32_t>::max());
constexpr qint64 kCopyChunk = 64 * 1024;

[[noreturn]] void Fail(const QString &what)
{
    throw PakError(what.toStdString());
}

void Seek(QFile &file, qint64 position)
{
    if (!file.seek(position))
        Fail(QStringLiteral("Stream seek error on %1: %2").arg(file.fileName(), file.errorString()));
}

// Copies size bytes from the reader's position to the writer's.
void CopyBytes(QIODevice &reader, QIODevice &writer, qint64 size)
{
    QByteArray buffer;
    while (size > 0) {
        // Copying in chunks of at most 64 KiB keeps memory use bounded for large files.
        const qint64 chunk = std::min(size, kCopyChunk);
        buffer.resize(chunk);
        ReadExactly(reader, buffer.data(), chunk);
        WriteExactly(writer, buffer.constData(), chunk);
        size -= chunk;
    }
}

} // namespace

std::unique_ptr<QFile> OpenOwnerOnlyFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // The archive and its copies live in the per-user folder: a link or a file of someone else's
    // at their names is refused, not written through.
    std::string refusal;
    const int fd = OpenInOwnFolder(name.toStdString(), O_RDWR | O_CREAT | O_CLOEXEC, &refusal);
    // When OpenInOwnFolder refused the path its reason is reported; otherwise the errno of the
    // failed open is reported.
    if (fd < 0)
        Fail(QStringLiteral("Cannot open %1: %2")
                 .arg(path, refusal.empty() ? QString::fromLocal8Bit(std::strerror(errno))
                                            : QString::fromLocal8Bit(refusal.c_str())));
    // Setting 0600 on the open descriptor also narrows a file that already existed with wider
    // permissions.
    if (::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(QStringLiteral("Cannot protect %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    auto file = std::make_unique<QFile>(path);
    // The descriptor is handed over with AutoCloseHandle, so the QFile closes it from here on;
    // only after a failed open is it closed here.
    if (!file->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Fail(QStringLiteral("Cannot open %1: %2").arg(path, file->errorString()));
    }
    return file;
}

TqelPak::TqelPak(QObject *owner, const QString &fileName)
    : QObject(owner),
      fileName_(fileName),
      header_(std::make_unique<TqelPakHeader>()),
      directory_(std::make_unique<TqelPakDirectory>())
{
    // Existence must be checked before OpenStream, because OpenStream creates the file.
    const bool existed = QFileInfo::exists(fileName);
    OpenStream();
    if (!existed) {
        // A new archive gets its header at once, and its contents start right after it, at
        // kPakHeaderSize.
        header_->SaveToStream(*stream_);
        header_->SetDirOffset(kPakHeaderSize);
        return;
    }
    Seek(*stream_, 0);
    header_->LoadFromStream(*stream_);
    if (header_->Count != 0) {
        Seek(*stream_, header_->DirOffset);
        // Only the low 16 bits of Count are used as the number of items to read.
        directory_->LoadFromStream(*stream_, int(uint16_t(header_->Count)));
    } else {
        // With no items, the directory offset is set to just after the header, so the next AddFile
        // writes from there.
        header_->SetDirOffset(kPakHeaderSize);
    }
}

TqelPak::~TqelPak()
{
    // Destructors are noexcept by default, so a PakError escaping from here would end the program.
    try {
        if (stream_)
            Flush();
    } catch (const PakError &) {
        // The caller that cares has flushed already and seen the error.
    }
}

void TqelPak::OpenStream()
{
    stream_ = OpenOwnerOnlyFile(fileName_);
}

void TqelPak::AddFile(const QString &source, const QString &name, uint16_t flags)
{
    QFile input(source);
    // A missing source is skipped without error; a source that exists but cannot be opened throws
    // PakError.
    if (!input.exists())
        return;
    if (!input.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open %1: %2").arg(source, input.errorString()));
    const qint64 size = input.size();
    const qint64 offset = header_->DirOffset;
    // Example: with DirOffset at 1000, a file of 4294966300 bytes would end at 4294967300, which
    // is past the limit 4294967295, so it is refused.
    if (size >= kLimit || offset + size >= kLimit)
        Fail(QStringLiteral("%1 is too large for the archive (4 GiB or more)").arg(source));
    Seek(*stream_, offset);
    auto item = std::make_unique<TqelPakDirectoryItem>();
    item->SetOffset(uint32_t(offset));
    item->SetSize(uint32_t(size));
    item->SetFlags(flags);
    item->SetName(name);
    // The new contents overwrite the old directory bytes; DirOffset then moves to their end, and
    // Flush writes the directory again there.
    CopyBytes(input, *stream_, size);
    directory_->Add(std::move(item));
    header_->SetDirOffset(uint32_t(stream_->pos()));
}

void TqelPak::Flush()
{
    // The count is set before the header is written, so the header matches the directory that
    // follows it.
    header_->SetCount(uint32_t(directory_->Count()));
    Seek(*stream_, 0);
    header_->SaveToStream(*stream_);
    Seek(*stream_, header_->DirOffset);
    directory_->SaveToStream(*stream_);
    if (!stream_->flush())
        Fail(QStringLiteral("Stream write error on %1: %2").arg(fileName_, stream_->errorString()));
}

void TqelPak::Compact()
{
    Flush();
    // The main stream is closed first so that the reader and the writer are the only handles on
    // the file while it is rewritten.
    stream_.reset();
    {
        std::unique_ptr<QFile> writer = OpenOwnerOnlyFile(fileName_);
        QFile reader(fileName_);
        if (!reader.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("Cannot open %1: %2").arg(fileName_, reader.errorString()));
        Seek(*writer, 0);
        header_->SaveToStream(*writer);
        // Items are copied in directory order, each placed right after the previous one, so the
        // gaps between them are closed up.
        for (int i = 0; i < directory_->Count(); ++i) {
            TqelPakDirectoryItem &item = directory_->GetItem(i);
            Seek(reader, item.Offset);
            // The item's offset is updated only in memory; the directory on disk is written by the
            // final Flush.
            item.SetOffset(uint32_t(writer->pos()));
            CopyBytes(reader, *writer, item.Size);
        }
        // resize cuts off the old tail beyond the last copied item.
        if (!writer->flush() || !writer->resize(writer->pos()))
            Fail(QStringLiteral("Cannot truncate %1: %2").arg(fileName_, writer->errorString()));
        // The directory will now follow straight after the last item.
        header_->SetDirOffset(uint32_t(writer->pos()));
    }
    // Reopening restores stream_ for later calls and for the Flush in the destructor.
    OpenStream();
    Flush();
}

} // namespace vmk
