#pragma once

// The values of one dataset row packed into one block: a byte per value telling its kind, then
// only the bytes each value needs (a small integer one or two, a null or a boolean none, a text
// of up to 32 characters its characters). A row of a reading list takes some 150 bytes this
// way instead of 16 for every value. Value(i) gives back exactly the QVariant the cell stored
// at i was made from; the values are read far more often than written, and a write that changes
// a value's size moves the values after it.

#include "data/dataset_cell.h"

#include <QVariant>
#include <cstddef>
#include <cstdint>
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

    size_t size() const;
    QVariant Value(size_t index) const;
    void Set(size_t index, const DatasetCell &cell);

    // Builds a row value by value, in order; one builder serves many rows.
    class Builder {
    public:
        Builder() = default;
        Builder(const Builder &) = delete;
        Builder &operator=(const Builder &) = delete;
        ~Builder();
        void AppendEmpty() { tags_.push_back(0); }
        void AppendInteger(qint64 value);
        void AppendBoolean(bool value);
        void AppendFloat(double value);
        void Append(const DatasetCell &cell);
        // The value at index of another row, sharing what it holds.
        void AppendCopy(const RowCells &row, size_t index);
        // The row, filled up with empty values to count; the builder is empty again.
        RowCells Finish(size_t count);

    private:
        std::vector<unsigned char> tags_;
        std::vector<unsigned char> payload_;
    };

private:
    struct Header;
    static unsigned char Encode(const DatasetCell &cell, unsigned char *out, size_t &size);
    static QVariant Decode(unsigned char tag, const unsigned char *p);
    static void Release(unsigned char tag, unsigned char *p);
    static void Retain(unsigned char tag, unsigned char *p);
    static RowCells Make(const unsigned char *tags, size_t count, const unsigned char *payload, size_t payloadSize);
    Header *Head() const;
    unsigned char *Tags() const;
    unsigned char *Payload() const;
    uint32_t *GroupOffsets() const;
    size_t OffsetOf(size_t index) const;
    void Free() noexcept;

    unsigned char *block_ = nullptr;
};

} // namespace vmk
