#pragma once

// One value of a dataset row in 16 bytes: a read of 100,000 readings holds some three million
// of them, and a QVariant takes 32. Null, 64-bit integers, floats, booleans, date-times and
// texts of up to fourteen Latin-1 characters or seven UTF-16 units (times, values, units) are
// held in place, and so is a stored date-time as its date and wall-clock time (WallClock), which
// becomes the local date-time only when a caller asks for its value; every other value
// (longer texts, blobs, other types) in a box that equal cells share, so a text read once for
// several rows is held once. Value() gives back exactly the
// QVariant the cell was made from (same type, same null state).

#include <QAtomicInt>
#include <QDateTime>
#include <QVariant>

#include <cstring>
#include <new>
#include <optional>

namespace vmk {

// A stored date and wall-clock time, without a zone: what a read keeps of a stored date-time.
// It takes no allocation, orders as the local clock shows, and WallClockDateTime makes the local
// date-time of it when one is asked for.
struct WallClock {
    qint32 day = 0;   // Julian day
    qint32 msecs = 0; // since midnight

    // Nothing for an invalid date or time, or a date too far off to hold.
    static std::optional<WallClock> Of(const QDate &date, const QTime &time);
    QDate Date() const { return QDate::fromJulianDay(day); }
    QTime Time() const { return QTime::fromMSecsSinceStartOfDay(msecs); }
    // Date and wall-clock time in one number, in their order.
    qint64 Key() const { return qint64(day) * 86400000 + msecs; }
};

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

static_assert(sizeof(WallClock) == 8, "a wall-clock value fits in place");
static_assert(alignof(QDateTime) <= 8 && sizeof(QDateTime) <= 8, "a date-time fits in place");
static_assert(sizeof(DatasetCell) <= 16, "a dataset cell is meant to stay small");

} // namespace vmk
