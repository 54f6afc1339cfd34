#pragma once

// The records of the feedback archive: the 86-byte header and the 266-byte directory entries,
// read and written field by field in little-endian order, and the directory list that owns its
// entries.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vmk {

// A failed read or write of an archive or of a file being packed.
class PakError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kPakHeaderSize = 86;
inline constexpr int kPakEntrySize = 266;
inline constexpr int kPakNameSize = 256;

// Fills count bytes of dest with zeros, then copies the text's bytes and its terminating zero,
// at most count + 1 bytes in all (dest holds at least count + 1 bytes).
void StrToCharArray(char *dest, int count, const QByteArray &text);

class TqelPakDirectoryItem {
public:
    void LoadFromStream(QIODevice &stream);
    void SaveToStream(QIODevice &stream) const;
    // The name's 8-bit bytes (Latin-1); a name of 256 characters or more keeps its first 256.
    void SetName(const QString &name);
    void SetFlags(uint16_t flags) { Flags = flags; }
    void SetOffset(uint32_t offset) { Offset = offset; }
    void SetSize(uint32_t size) { Size = size; }

    uint32_t Size = 0;
    uint32_t Offset = 0;
    uint16_t Flags = 0;
    std::array<char, kPakNameSize> Name{};
};

class TqelPakDirectory {
public:
    void Add(std::unique_ptr<TqelPakDirectoryItem> item);
    int Count() const { return int(items_.size()); }
    TqelPakDirectoryItem &GetItem(int index) const { return *items_.at(size_t(index)); }
    void Clear();
    void LoadFromStream(QIODevice &stream, int count);
    void SaveToStream(QIODevice &stream) const;

private:
    std::vector<std::unique_ptr<TqelPakDirectoryItem>> items_;
};

class TqelPakHeader {
public:
    TqelPakHeader();
    void LoadFromStream(QIODevice &stream);
    void SaveToStream(QIODevice &stream) const;
    void SetDirOffset(uint32_t offset) { DirOffset = offset; }
    void SetCount(uint32_t count) { Count = count; }

    uint16_t First = 0;  // always 0
    uint16_t Second = 1; // always 1
    uint32_t DirOffset = 0;
    uint32_t Count = 0;
    std::array<char, 50> Zeros{};
    std::array<char, 24> Marks{};
};

// Reads exactly size bytes or throws PakError.
void ReadExactly(QIODevice &stream, char *data, qint64 size);
// Writes every byte or throws PakError.
void WriteExactly(QIODevice &stream, const char *data, qint64 size);

} // namespace vmk
