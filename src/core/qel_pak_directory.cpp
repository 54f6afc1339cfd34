/*
 * Reads and writes the archive's header and directory entries field by field. Each integer goes
 * through a byte buffer of its own size in little-endian order, and any short read or write throws
 * PakError. The directory owns its entries and loads a given count of fixed-size records one after
 * another. It saves them back in list order.
 */
#include "core/qel_pak_directory.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace vmk {
namespace {

template <typename T>
T ReadValue(QIODevice &stream)
{
    char bytes[sizeof(T)];
    ReadExactly(stream, bytes, sizeof(T));
    // The bytes are taken as little-endian whatever the host's order, so the archive reads the
    // same on every machine.
    return qFromLittleEndian<T>(bytes);
}

template <typename T>
void WriteValue(QIODevice &stream, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    WriteExactly(stream, bytes, sizeof(T));
}

} // namespace

void ReadExactly(QIODevice &stream, char *data, qint64 size)
{
    if (stream.read(data, size) != size)
        throw PakError("Stream read error: " + stream.errorString().toStdString());
}

void WriteExactly(QIODevice &stream, const char *data, qint64 size)
{
    if (stream.write(data, size) != size)
        throw PakError("Stream write error: " + stream.errorString().toStdString());
}

void StrToCharArray(char *dest, int count, const QByteArray &text)
{
    std::memset(dest, 0, size_t(count));
    const QByteArray terminated = text + '\0';
    // Copies the text plus its zero, but never more than count + 1 bytes: with count 255 and
    // "abc", four bytes are copied, the zero included.
    const qsizetype length = std::min<qsizetype>(terminated.size(), qsizetype(count) + 1);
    std::memcpy(dest, terminated.constData(), size_t(length));
}

void TqelPakDirectoryItem::LoadFromStream(QIODevice &stream)
{
    // The stream order is name, flags, offset, size (256 + 2 + 4 + 4 = 266 bytes), not the member
    // order; SaveToStream must keep the same sequence.
    ReadExactly(stream, Name.data(), kPakNameSize);
    Flags = ReadValue<uint16_t>(stream);
    Offset = ReadValue<uint32_t>(stream);
    Size = ReadValue<uint32_t>(stream);
}

void TqelPakDirectoryItem::SaveToStream(QIODevice &stream) const
{
    WriteExactly(stream, Name.data(), kPakNameSize);
    WriteValue<uint16_t>(stream, Flags);
    WriteValue<uint32_t>(stream, Offset);
    WriteValue<uint32_t>(stream, Size);
}

void TqelPakDirectoryItem::SetName(const QString &name)
{
    // Count 255 writes at most the field's 256 bytes: a long name keeps 256 characters and no
    // terminator.
    Name.fill(0);
    StrToCharArray(Name.data(), kPakNameSize - 1, name.toLatin1());
}

void TqelPakDirectory::Add(std::unique_ptr<TqelPakDirectoryItem> item)
{
    items_.push_back(std::move(item));
}

void TqelPakDirectory::Clear()
{
    while (!items_.empty())
        items_.pop_back();
}

void TqelPakDirectory::LoadFromStream(QIODevice &stream, int count)
{
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TqelPakDirectoryItem>();
        // A stream that ends early throws here, and the items read before stay in the directory.
        item->LoadFromStream(stream);
        Add(std::move(item));
    }
}

void TqelPakDirectory::SaveToStream(QIODevice &stream) const
{
    for (const auto &item : items_)
        item->SaveToStream(stream);
}

TqelPakHeader::TqelPakHeader()
{
    // A new header writes 24 'X' bytes as its marks; LoadFromStream replaces them with the file's
    // own.
    Marks.fill('X');
}

void TqelPakHeader::LoadFromStream(QIODevice &stream)
{
    First = ReadValue<uint16_t>(stream);
    Second = ReadValue<uint16_t>(stream);
    DirOffset = ReadValue<uint32_t>(stream);
    Count = ReadValue<uint32_t>(stream);
    // The two arrays are copied raw: 2 + 2 + 4 + 4 + 50 + 24 makes the 86-byte header.
    ReadExactly(stream, Zeros.data(), qint64(Zeros.size()));
    ReadExactly(stream, Marks.data(), qint64(Marks.size()));
}

void TqelPakHeader::SaveToStream(QIODevice &stream) const
{
    WriteValue<uint16_t>(stream, First);
    WriteValue<uint16_t>(stream, Second);
    WriteValue<uint32_t>(stream, DirOffset);
    WriteValue<uint32_t>(stream, Count);
    WriteExactly(stream, Zeros.data(), qint64(Zeros.size()));
    WriteExactly(stream, Marks.data(), qint64(Marks.size()));
}

} // namespace vmk
