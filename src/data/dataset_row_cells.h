#pragma once

// The values of one dataset row packed into one block: a byte per value telling its kind, then
// only the bytes each value needs (a small integer one or two, a null or a boolean none, a text
// of up to 32 characters its characters, a stored date-time its date and wall-clock time in
// eight). A row of a reading list takes some 150 bytes this
// way instead of 16 for every value. Value(i) gives back exactly the QVariant the cell stored
// at i was made from; the values are read far more often than written, and a write that changes
// a value's size moves the values after it.

#include "data/dataset_cell.h"

#include <QTimeZone>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vmk {

class RowCells {
public:
    RowCells() noexcept = default;
    // count empty values.
    explicit RowCells(size_t count);
    RowCells(const RowCells &other);
    RowCells(RowCells &&other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    RowCells &operator=(const RowCells &other);
    RowCells &operator=(RowCells &&other) noexcept;
    ~RowCells() { Free(); }

    size_t size() const { return block_ ? Head()->count : 0; }
    QVariant Value(size_t index) const;
    // The same, a wall-clock value made a local date-time in zone (the system's zone of the read).
    QVariant Value(size_t index, const QTimeZone &zone) const;
    // The date and wall-clock time at index when it holds a stored date-time; nothing otherwise.
    std::optional<WallClock> WallClockAt(size_t index) const;
    void Set(size_t index, const DatasetCell &cell);

    // Builds a row value by value, in order; one builder serves many rows.
    class Builder {
    public:
        Builder() = default;
        Builder(const Builder &) = delete;
        Builder &operator=(const Builder &) = delete;
        ~Builder();
        void AppendEmpty() { PushTag(0); }
        void AppendInteger(qint64 value);
        void AppendBoolean(bool value);
        void AppendFloat(double value);
        void Append(const DatasetCell &cell);
        // A text of at most 32 Latin-1 characters (as QString::fromLatin1 reads them).
        void AppendLatin1(std::string_view text);
        static constexpr size_t kLatin1Limit = 32;
        // The value at index of another row, sharing what it holds.
        void AppendCopy(const RowCells &row, size_t index);
        // The row, filled up with empty values to count, with room for spare bytes of values set
        // later; the builder is empty again.
        RowCells Finish(size_t count, size_t spare = 0);

    private:
        // Before the value's bytes: every eighth value's offset is noted as it comes.
        void PushTag(unsigned char tag)
        {
            if (tags_.size() % kGroup == 0)
                groups_.push_back(static_cast<uint32_t>(payload_.size()));
            tags_.push_back(tag);
        }

        std::vector<unsigned char> tags_;
        std::vector<unsigned char> payload_;
        std::vector<uint32_t> groups_;
    };

private:
    struct Header {
        uint32_t count;
        uint32_t payloadSize;
        uint32_t payloadRoom; // value bytes the block has room for
    };
    static constexpr size_t kGroup = 8; // values between two remembered offsets
    static size_t Groups(size_t count) { return (count + kGroup - 1) / kGroup; }
    static size_t BlockSize(size_t count, size_t payloadSize)
    {
        return sizeof(Header) + Groups(count) * sizeof(uint32_t) + count + payloadSize;
    }
    static unsigned char Encode(const DatasetCell &cell, unsigned char *out, size_t &size);
    // zone: where a wall-clock value is made a local date-time; null to look up the system's.
    static QVariant Decode(unsigned char tag, const unsigned char *p, const QTimeZone *zone);
    static void Release(unsigned char tag, unsigned char *p);
    static void Retain(unsigned char tag, unsigned char *p);
    // groups: the offsets of every eighth value, counted here when not given.
    static RowCells Make(const unsigned char *tags, size_t count, const unsigned char *payload, size_t payloadSize,
                         size_t spare, const uint32_t *groups = nullptr);
    Header *Head() const { return reinterpret_cast<Header *>(block_); }
    uint32_t *GroupOffsets() const { return reinterpret_cast<uint32_t *>(block_ + sizeof(Header)); }
    unsigned char *Tags() const { return block_ + sizeof(Header) + Groups(Head()->count) * sizeof(uint32_t); }
    unsigned char *Payload() const { return Tags() + Head()->count; }
    size_t OffsetOf(size_t index) const;
    void Free() noexcept;

    unsigned char *block_ = nullptr;
};

} // namespace vmk
