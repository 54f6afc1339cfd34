#pragma once

// One value on its way into or out of a dataset row (RowCells packs the row itself): null, 64-bit
// integers, floats, booleans, date-times and texts of up to fourteen Latin-1 characters or seven
// UTF-16 units are held in place, and so is a stored date-time as its date and wall-clock time
// (WallClock); every other value (longer texts, blobs, other types) in a box that equal cells
// share. Value() gives back the QVariant the cell was made from (same type, same null state); a
// wall-clock cell gives the local date-time it stands for.

#include "data/wall_clock.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QVariant>

#include <cstring>
#include <new>
#include <optional>

namespace vmk {

class DatasetCell {
public:
    DatasetCell() noexcept {}
    DatasetCell(const QVariant &value); // NOLINT: a cell stands for the value it holds
    DatasetCell(const DatasetCell &other) noexcept;
    DatasetCell(DatasetCell &&other) noexcept;
    DatasetCell &operator=(const DatasetCell &other) noexcept;
    DatasetCell &operator=(DatasetCell &&other) noexcept;
    ~DatasetCell() { Release(); }

    static DatasetCell Integer(qlonglong value) noexcept;
    static DatasetCell Float(double value) noexcept;
    static DatasetCell Boolean(bool value) noexcept;
    static DatasetCell DateTime(const QDateTime &value);
    static DatasetCell WallClockCell(WallClock value) noexcept;

    // A wall-clock cell gives the local date-time in the system's zone (looked up here).
    QVariant Value() const;
    // The QVariant was invalid (no value at all).
    bool IsEmpty() const { return tag_ == Tag::Empty; }

private:
    friend class RowCells;
    enum class Tag : quint8 { Empty, Integer, Float, Boolean, DateTime, WallClock, ShortText, ShortLatin1, Boxed };
    static constexpr int kShortText = 7;    // UTF-16 units held in place
    static constexpr int kShortLatin1 = 14; // or Latin-1 characters
    struct Box {
        QAtomicInt ref{1};
        QVariant value;
    };

    void Release() noexcept;
    bool PutShortText(const QString &text);
    void CopyFrom(const DatasetCell &other) noexcept;
    template <typename T>
    T Get() const
    {
        T value;
        std::memcpy(&value, bytes_, sizeof value);
        return value;
    }
    template <typename T>
    void Put(T value)
    {
        std::memcpy(bytes_, &value, sizeof value);
    }
    QDateTime &DateTimeRef() { return *std::launder(reinterpret_cast<QDateTime *>(bytes_)); }
    const QDateTime &DateTimeRef() const { return *std::launder(reinterpret_cast<const QDateTime *>(bytes_)); }

    // The value in place: an integer, float, boolean, date-time or box pointer at the start, or
    // the units of a short text.
    alignas(8) unsigned char bytes_[kShortText * sizeof(char16_t)];
    quint8 textLength_ = 0;
    Tag tag_ = Tag::Empty;
};

static_assert(alignof(QDateTime) <= 8 && sizeof(QDateTime) <= 8, "a date-time fits in place");
static_assert(sizeof(DatasetCell) <= 16, "a dataset cell is meant to stay small");

} // namespace vmk
