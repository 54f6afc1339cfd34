#pragma once

// One value of a dataset row in 16 bytes: a read of 100,000 readings holds some three million
// of them, and a QVariant takes 32. Null, 64-bit integers, floats, booleans and date-times are
// held in place; every other value (texts, blobs, other types) in a shared box that equal cells
// share, so a text read once for several rows is held once. Value() gives back exactly the
// QVariant the cell was made from (same type, same null state).

#include <QAtomicInt>
#include <QDateTime>
#include <QVariant>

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

    QVariant Value() const;
    // The QVariant was invalid (no value at all).
    bool IsEmpty() const { return tag_ == Tag::Empty; }

private:
    enum class Tag : quint8 { Empty, Integer, Float, Boolean, DateTime, Boxed };
    struct Box {
        QAtomicInt ref{1};
        QVariant value;
    };

    void Release() noexcept;
    void CopyFrom(const DatasetCell &other) noexcept;
    QDateTime &DateTimeRef() { return *reinterpret_cast<QDateTime *>(dateTime_); }
    const QDateTime &DateTimeRef() const { return *reinterpret_cast<const QDateTime *>(dateTime_); }

    union {
        qlonglong integer_;
        double float_;
        bool boolean_;
        alignas(QDateTime) unsigned char dateTime_[sizeof(QDateTime)];
        Box *box_;
    };
    Tag tag_ = Tag::Empty;
};

static_assert(sizeof(DatasetCell) <= 16, "a dataset cell is meant to stay small");

} // namespace vmk
