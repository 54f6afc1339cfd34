/*
 * Builds, copies and reads back the small tagged value that DatasetCell keeps. Scalars and short
 * texts are written straight into the in-place byte buffer, a date-time is constructed there with
 * placement new, and every other value goes into a heap Box whose reference count copies share.
 * CopyFrom and Release are the two halves of every copy, move and assignment: Release tears down
 * whatever the tag says is live and resets the tag to Empty, and CopyFrom assumes an empty target.
 * Value() turns the tag and bytes back into a QVariant.
 */
#include "data/dataset_cell.h"

#include "data/wall_clock.h"

#include <algorithm>
#include <new>
#include <utility>

namespace vmk {

// Picks a tag from the variant's type. A null variant of a scalar or date-time type fails the
// isNull checks and, like a null text that PutShortText refuses, ends up boxed, so Value() gives
// back that same null variant.
DatasetCell::DatasetCell(const QVariant &value)
{
    // An invalid variant leaves the cell Empty, which IsEmpty reports.
    if (!value.isValid())
        return;
    const int type = value.metaType().id();
    if (!value.isNull() && type == QMetaType::LongLong) {
        Put(value.toLongLong());
        tag_ = Tag::Integer;
    } else if (!value.isNull() && type == QMetaType::Double) {
        Put(value.toDouble());
        tag_ = Tag::Float;
    } else if (!value.isNull() && type == QMetaType::Bool) {
        Put(value.toBool());
        tag_ = Tag::Boolean;
    } else if (!value.isNull() && type == QMetaType::QDateTime) {
        // QDateTime is constructed in place rather than copied bytewise, so Release must later run
        // its destructor.
        new (bytes_) QDateTime(*static_cast<const QDateTime *>(value.constData()));
        tag_ = Tag::DateTime;
    } else if (type == QMetaType::QString && PutShortText(*static_cast<const QString *>(value.constData()))) {
    } else {
        // Any other type, and texts too long for the buffer, get a Box whose count starts at one.
        Box *box = new Box;
        box->value = value;
        Put(box);
        tag_ = Tag::Boxed;
    }
}

// Holds a non-null text in place when it is short enough; false otherwise.
bool DatasetCell::PutShortText(const QString &text)
{
    // Example: a 10-character text whose units are all below 256 is kept in place at one byte per
    // character; a 10-character text with any unit at or above 256 needs 20 bytes and is refused.
    if (text.isNull() || text.size() > kShortLatin1)
        return false;
    // Every UTF-16 unit below 256 fits in one byte, so such a text can use the whole 14-byte
    // buffer.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    if (latin1) {
        for (qsizetype i = 0; i < text.size(); ++i)
            bytes_[i] = static_cast<unsigned char>(text.at(i).unicode());
        tag_ = Tag::ShortLatin1;
    } else if (text.size() <= kShortText) {
        std::memcpy(bytes_, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        tag_ = Tag::ShortText;
    } else {
        return false;
    }
    // The length is kept apart because neither form has a terminator.
    textLength_ = static_cast<quint8>(text.size());
    return true;
}

DatasetCell DatasetCell::Integer(qlonglong value) noexcept
{
    DatasetCell cell;
    cell.Put(value);
    cell.tag_ = Tag::Integer;
    return cell;
}

DatasetCell DatasetCell::Float(double value) noexcept
{
    DatasetCell cell;
    cell.Put(value);
    cell.tag_ = Tag::Float;
    return cell;
}

DatasetCell DatasetCell::Boolean(bool value) noexcept
{
    DatasetCell cell;
    cell.Put(value);
    cell.tag_ = Tag::Boolean;
    return cell;
}

DatasetCell DatasetCell::WallClockCell(WallClock value) noexcept
{
    DatasetCell cell;
    cell.Put(value);
    cell.tag_ = Tag::WallClock;
    return cell;
}

DatasetCell DatasetCell::DateTime(const QDateTime &value)
{
    // A null date-time goes through the QVariant constructor, so it is tagged the same way a null
    // date-time variant would be.
    if (value.isNull())
        return DatasetCell(QVariant(value));
    DatasetCell cell;
    new (cell.bytes_) QDateTime(value);
    cell.tag_ = Tag::DateTime;
    return cell;
}

DatasetCell::DatasetCell(const DatasetCell &other) noexcept
{
    CopyFrom(other);
}

// CopyFrom takes its own share of a box or its own date-time copy, and releasing the source then
// drops the source's, so a box count ends where it started and the source is left Empty.
DatasetCell::DatasetCell(DatasetCell &&other) noexcept
{
    CopyFrom(other);
    other.Release();
}

DatasetCell &DatasetCell::operator=(const DatasetCell &other) noexcept
{
    if (this != &other) {
        // Release comes first because CopyFrom writes over the bytes without tearing down what
        // they held.
        Release();
        CopyFrom(other);
    }
    return *this;
}

DatasetCell &DatasetCell::operator=(DatasetCell &&other) noexcept
{
    if (this != &other) {
        Release();
        CopyFrom(other);
        other.Release();
    }
    return *this;
}

// Expects this cell to hold nothing live: constructors start Empty, and the assignments call
// Release first.
void DatasetCell::CopyFrom(const DatasetCell &other) noexcept
{
    tag_ = other.tag_;
    switch (tag_) {
    case Tag::Empty:
        break;
    case Tag::Integer:
    case Tag::Float:
    case Tag::Boolean:
    case Tag::WallClock:
        // Each of these tags keeps an 8-byte value at the start of the buffer.
        std::memcpy(bytes_, other.bytes_, 8);
        break;
    case Tag::DateTime:
        new (bytes_) QDateTime(other.DateTimeRef());
        break;
    case Tag::ShortText:
    case Tag::ShortLatin1:
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        textLength_ = other.textLength_;
        break;
    case Tag::Boxed:
        std::memcpy(bytes_, other.bytes_, sizeof(Box *));
        // Copies share the Box; the added reference keeps it alive until the last sharing cell is
        // released.
        Get<Box *>()->ref.ref();
        break;
    }
}

void DatasetCell::Release() noexcept
{
    // Only a date-time and a box own anything; the box is deleted when this was its last
    // reference.
    if (tag_ == Tag::DateTime)
        DateTimeRef().~QDateTime();
    else if (tag_ == Tag::Boxed && !Get<Box *>()->ref.deref())
        delete Get<Box *>();
    // Resetting to Empty makes a second Release, as by the destructor of a moved-from cell, do
    // nothing.
    tag_ = Tag::Empty;
}

QVariant DatasetCell::Value() const
{
    switch (tag_) {
    case Tag::Empty:
        break;
    case Tag::Integer:
        return QVariant(Get<qlonglong>());
    case Tag::Float:
        return QVariant(Get<double>());
    case Tag::Boolean:
        return QVariant(Get<bool>());
    case Tag::DateTime:
        return QVariant(DateTimeRef());
    case Tag::WallClock: {
        const auto at = Get<WallClock>();
        return QVariant(WallClockDateTime(at.Date(), at.Time()));
    }
    case Tag::ShortText: {
        // ShortText bytes are UTF-16 units, copied back unit for unit into a text of the stored
        // length.
        QString text(textLength_, Qt::Uninitialized);
        std::memcpy(text.data(), bytes_, size_t(textLength_) * sizeof(char16_t));
        return QVariant(text);
    }
    case Tag::ShortLatin1:
        return QVariant(QString::fromLatin1(reinterpret_cast<const char *>(bytes_), textLength_));
    case Tag::Boxed:
        return Get<Box *>()->value;
    }
    return QVariant();
}

} // namespace vmk
