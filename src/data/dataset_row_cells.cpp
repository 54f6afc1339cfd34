/*
 * Keeps a dataset row in one malloc'd block: a header holding the value count, the payload size
 * and the payload room, then group offsets, a tag byte per value, and the values' bytes packed
 * back to back with no alignment. Small integers, floats, booleans, wall clocks and short texts
 * are held inline. A QDateTime is held as its raw object bytes, and any other value as a pointer
 * to a reference-counted DatasetCell::Box. A Builder gathers one row's tags and bytes, and Finish
 * passes them to Make. Reading a value starts at its group's offset and steps forward by each
 * earlier tag's PayloadSize. Copying a row copies the block and Retains each owned value, while
 * Free Releases them.
 */
#include "data/dataset_row_cells.h"

#include "data/dataset_field.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace vmk {

namespace {

// What a value's tag byte says it is; the payload follows in the row's value bytes.
enum Kind : unsigned char {
    kEmpty,
    kInt8,
    kInt16,
    kInt32,
    kInt64,
    kFloat,
    kFalse,
    kTrue,
    kDateTime,  // the bytes of a QDateTime the row owns
    kLatin1,    // a length byte, then the characters
    kUtf16,     // a length byte, then the units
    kBoxed,     // a shared box of the cell's own kind
    kWallClock, // a stored date and wall-clock time (WallClock)
};

constexpr size_t kInlineLatin1 = RowCells::Builder::kLatin1Limit; // longer texts stay shared boxes
constexpr size_t kInlineUtf16 = 16;
// The biggest inline payload: a length byte plus kInlineUtf16 UTF-16 units, or a length byte plus
// kInlineLatin1 characters, whichever is larger. Encode and Builder::Append write into a buffer of
// this size.
constexpr size_t kLargestPayload = 1 + 2 * kInlineUtf16 > kInlineLatin1 + 1 ? 1 + 2 * kInlineUtf16 : kInlineLatin1 + 1;

// The number of bytes after a value's tag. The text tags read their length from payload[0], so
// payload must point at that value. Empty and boolean values have no bytes.
size_t PayloadSize(unsigned char tag, const unsigned char *payload)
{
    switch (tag) {
    case kInt8:
        return 1;
    case kInt16:
        return 2;
    case kInt32:
        return 4;
    case kInt64:
    case kFloat:
    case kWallClock:
        return 8;
    case kDateTime:
        return sizeof(QDateTime);
    case kLatin1:
        return 1 + size_t(payload[0]);
    case kUtf16:
        return 1 + 2 * size_t(payload[0]);
    case kBoxed:
        return sizeof(void *);
    default:
        return 0;
    }
}

// Values sit unaligned in the payload, so they are read and written only through memcpy.
template <typename T>
T Load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void Store(unsigned char *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

// A QDateTime may move bytewise (the library declares it relocatable): the row keeps its bytes
// unaligned and copies them out to use them.
QDateTime LoadDateTime(const unsigned char *p)
{
    alignas(QDateTime) unsigned char place[sizeof(QDateTime)];
    std::memcpy(place, p, sizeof place);
    return *std::launder(reinterpret_cast<const QDateTime *>(place));
}

void StoreDateTime(unsigned char *p, const QDateTime &value)
{
    alignas(QDateTime) unsigned char place[sizeof(QDateTime)];
    // The copy is constructed in an aligned place and its bytes move into p without running its
    // destructor, so whatever the copy holds now belongs to the row.
    new (place) QDateTime(value);
    std::memcpy(p, place, sizeof place);
}

void DestroyDateTime(unsigned char *p)
{
    alignas(QDateTime) unsigned char place[sizeof(QDateTime)];
    std::memcpy(place, p, sizeof place);
    // The row's object is destroyed through an aligned copy of its bytes. The bytes at p must not
    // be used as a date-time afterwards.
    std::launder(reinterpret_cast<QDateTime *>(place))->~QDateTime();
}

// Picks the narrowest of 1, 2, 4 or 8 bytes that holds the value. Example: 300 is above qint8's
// maximum but fits qint16, so it gives kInt16 with size 2.
unsigned char PutInteger(qint64 value, unsigned char *out, size_t &size)
{
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        Store(out, static_cast<qint8>(value));
        size = 1;
        return kInt8;
    }
    if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        Store(out, static_cast<qint16>(value));
        size = 2;
        return kInt16;
    }
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        Store(out, static_cast<qint32>(value));
        size = 4;
        return kInt32;
    }
    Store(out, value);
    size = 8;
    return kInt64;
}

// Holds a non-null text in the row when it is short enough.
bool PutText(const QString &text, unsigned char *out, size_t &size, unsigned char &tag)
{
    // A null text, or one longer than kInlineLatin1 characters, is not put inline; the caller
    // keeps it boxed.
    if (text.isNull() || size_t(text.size()) > kInlineLatin1)
        return false;
    // Characters below 256 take one byte each. Any other text must also fit kInlineUtf16 units: a
    // 20-unit text with a character above 255 stays boxed.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    out[0] = static_cast<unsigned char>(text.size());
    if (latin1) {
        for (qsizetype i = 0; i < text.size(); ++i)
            out[1 + i] = static_cast<unsigned char>(text.at(i).unicode());
        size = 1 + size_t(text.size());
        tag = kLatin1;
        return true;
    }
    if (size_t(text.size()) > kInlineUtf16)
        return false;
    std::memcpy(out + 1, text.utf16(), size_t(text.size()) * 2);
    size = 1 + 2 * size_t(text.size());
    tag = kUtf16;
    return true;
}

// Calls f(tag, payload) for every value of a row.
template <typename F>
void ForEachValue(const unsigned char *tags, size_t count, unsigned char *payload, F f)
{
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        // The payload keeps no offset per value, so offsets are summed while walking.
        f(tags[i], payload + offset);
        offset += PayloadSize(tags[i], payload + offset);
    }
}

} // namespace

// Releases what the value at p owns.
void RowCells::Release(unsigned char tag, unsigned char *p)
{
    if (tag == kDateTime) {
        DestroyDateTime(p);
    } else if (tag == kBoxed) {
        // A boxed value is the row's share of the box, and dropping the last share deletes the
        // box.
        auto *box = static_cast<DatasetCell::Box *>(Load<void *>(p));
        if (!box->ref.deref())
            delete box;
    }
}

// Takes a share of what the value at p owns (its bytes were copied from another row).
void RowCells::Retain(unsigned char tag, unsigned char *p)
{
    // After a bytewise copy, two rows hold the same date-time bytes. Loading a copy and storing it
    // again gives this row its own object. A boxed value instead gets one more reference.
    if (tag == kDateTime)
        StoreDateTime(p, LoadDateTime(p));
    else if (tag == kBoxed)
        static_cast<DatasetCell::Box *>(Load<void *>(p))->ref.ref();
}

// The value bytes of a cell, owning a share of what it holds; its tag.
unsigned char RowCells::Encode(const DatasetCell &cell, unsigned char *out, size_t &size)
{
    size = 0;
    switch (cell.tag_) {
    case DatasetCell::Tag::Empty:
        return kEmpty;
    case DatasetCell::Tag::Integer:
        return PutInteger(cell.Get<qlonglong>(), out, size);
    case DatasetCell::Tag::Float:
        Store(out, cell.Get<double>());
        size = 8;
        return kFloat;
    case DatasetCell::Tag::Boolean:
        return cell.Get<bool>() ? kTrue : kFalse;
    case DatasetCell::Tag::DateTime:
        StoreDateTime(out, cell.DateTimeRef());
        size = sizeof(QDateTime);
        return kDateTime;
    case DatasetCell::Tag::WallClock:
        Store(out, cell.Get<WallClock>());
        size = sizeof(WallClock);
        return kWallClock;
    case DatasetCell::Tag::ShortLatin1:
        out[0] = cell.textLength_;
        std::memcpy(out + 1, cell.bytes_, cell.textLength_);
        size = 1 + size_t(cell.textLength_);
        return kLatin1;
    case DatasetCell::Tag::ShortText:
        out[0] = cell.textLength_;
        std::memcpy(out + 1, cell.bytes_, 2 * size_t(cell.textLength_));
        size = 1 + 2 * size_t(cell.textLength_);
        return kUtf16;
    case DatasetCell::Tag::Boxed:
        break;
    }
    // A boxed text that is short enough goes inline rather than being shared. Otherwise the row
    // takes a share of the box.
    auto *box = cell.Get<DatasetCell::Box *>();
    unsigned char tag = kEmpty;
    if (box->value.metaType().id() == QMetaType::QString &&
        PutText(*static_cast<const QString *>(box->value.constData()), out, size, tag))
        return tag;
    box->ref.ref();
    Store(out, static_cast<void *>(box));
    size = sizeof(void *);
    return kBoxed;
}

QVariant RowCells::Decode(unsigned char tag, const unsigned char *p, const QTimeZone *zone)
{
    switch (tag) {
    case kInt8:
        return QVariant(qlonglong(Load<qint8>(p)));
    case kInt16:
        return QVariant(qlonglong(Load<qint16>(p)));
    case kInt32:
        return QVariant(qlonglong(Load<qint32>(p)));
    case kInt64:
        return QVariant(qlonglong(Load<qint64>(p)));
    case kFloat:
        return QVariant(Load<double>(p));
    case kFalse:
        return QVariant(false);
    case kTrue:
        return QVariant(true);
    case kDateTime:
        return QVariant(LoadDateTime(p));
    case kWallClock: {
        const auto at = Load<WallClock>(p);
        // A stored wall-clock reading becomes a local date-time in zone when one is given.
        return QVariant(zone ? WallClockDateTime(at.Date(), at.Time(), *zone)
                             : WallClockDateTime(at.Date(), at.Time()));
    }
    case kLatin1:
        return QVariant(QString::fromLatin1(reinterpret_cast<const char *>(p + 1), p[0]));
    case kUtf16: {
        QString text(p[0], Qt::Uninitialized);
        std::memcpy(text.data(), p + 1, 2 * size_t(p[0]));
        return QVariant(text);
    }
    case kBoxed:
        // The box's value is returned as a copy of its QVariant.
        return static_cast<const DatasetCell::Box *>(Load<void *>(p))->value;
    default:
        return QVariant();
    }
}

// --- the block: header, the offset of every eighth value, a tag per value, the value bytes

RowCells RowCells::Make(const unsigned char *tags, size_t count, const unsigned char *payload, size_t payloadSize,
                        size_t spare, const uint32_t *groups)
{
    RowCells row;
    if (count == 0)
        return row;
    // The spare bytes let Set grow values in place later. payloadRoom records the payload size
    // plus the spare.
    row.block_ = static_cast<unsigned char *>(std::malloc(BlockSize(count, payloadSize) + spare));
    if (!row.block_)
        throw std::bad_alloc();
    *row.Head() = Header{static_cast<uint32_t>(count), static_cast<uint32_t>(payloadSize),
                         static_cast<uint32_t>(payloadSize + spare)};
    std::memcpy(row.Tags(), tags, count);
    if (payloadSize > 0)
        std::memcpy(row.Payload(), payload, payloadSize);
    // A Builder passes the group offsets it kept. Without them, the offsets are recomputed by
    // walking the tags.
    if (groups) {
        std::memcpy(row.GroupOffsets(), groups, Groups(count) * sizeof(uint32_t));
        return row;
    }
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i % kGroup == 0)
            row.GroupOffsets()[i / kGroup] = static_cast<uint32_t>(offset);
        offset += PayloadSize(tags[i], row.Payload() + offset);
    }
    return row;
}

RowCells::RowCells(size_t count)
{
    const std::vector<unsigned char> tags(count, kEmpty);
    *this = Make(tags.data(), count, nullptr, 0, 0);
}

RowCells::RowCells(const RowCells &other)
{
    if (!other.block_)
        return;
    const size_t bytes = BlockSize(other.Head()->count, other.Head()->payloadSize);
    block_ = static_cast<unsigned char *>(std::malloc(bytes));
    if (!block_)
        throw std::bad_alloc();
    std::memcpy(block_, other.block_, bytes);
    // The copy is allocated without spare bytes, so its room is exactly its payload.
    Head()->payloadRoom = Head()->payloadSize;
    ForEachValue(Tags(), Head()->count, Payload(), Retain);
}

RowCells &RowCells::operator=(const RowCells &other)
{
    if (this != &other) {
        // The copy is built first, so a bad_alloc leaves this row unchanged.
        RowCells copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RowCells &RowCells::operator=(RowCells &&other) noexcept
{
    if (this != &other) {
        Free();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

void RowCells::Free() noexcept
{
    if (!block_)
        return;
    ForEachValue(Tags(), Head()->count, Payload(), Release);
    std::free(block_);
    block_ = nullptr;
}

// Starts at the offset stored for the index's group and adds the sizes of the values before it in
// that group. With groups of eight, index 19 starts at value 16's offset and adds the sizes of
// values 16, 17 and 18.
size_t RowCells::OffsetOf(size_t index) const
{
    size_t offset = GroupOffsets()[index / kGroup];
    const unsigned char *tags = Tags();
    const unsigned char *payload = Payload();
    for (size_t i = index - index % kGroup; i < index; ++i)
        offset += PayloadSize(tags[i], payload + offset);
    return offset;
}

QVariant RowCells::Value(size_t index) const
{
    if (index >= size())
        return QVariant();
    return Decode(Tags()[index], Payload() + OffsetOf(index), nullptr);
}

QVariant RowCells::Value(size_t index, const QTimeZone &zone) const
{
    if (index >= size())
        return QVariant();
    return Decode(Tags()[index], Payload() + OffsetOf(index), &zone);
}

std::optional<WallClock> RowCells::WallClockAt(size_t index) const
{
    if (index >= size() || Tags()[index] != kWallClock)
        return std::nullopt;
    return Load<WallClock>(Payload() + OffsetOf(index));
}

void RowCells::Set(size_t index, const DatasetCell &cell)
{
    // An index past the end is ignored, and setting empty over empty changes nothing.
    if (index >= size() || (cell.IsEmpty() && Tags()[index] == kEmpty))
        return;
    unsigned char bytes[kLargestPayload];
    size_t newSize = 0;
    const unsigned char newTag = Encode(cell, bytes, newSize);
    const size_t offset = OffsetOf(index);
    const size_t oldSize = PayloadSize(Tags()[index], Payload() + offset);
    const size_t count = Head()->count;
    const size_t payloadSize = Head()->payloadSize;
    const size_t newPayload = payloadSize - oldSize + newSize;
    // The values after this one move, keeping what they own: within the block while it has
    // room, else into a new one.
    unsigned char *block = block_;
    // Without enough room, a new block of exactly newPayload bytes is made. The header, group
    // offsets, tags and the values before this one are copied into it, and the later values are
    // moved in by the memmove below.
    if (newPayload > Head()->payloadRoom) {
        block = static_cast<unsigned char *>(std::malloc(BlockSize(count, newPayload)));
        if (!block) {
            // The encoded value already holds a share, which is released so it is not lost.
            Release(newTag, bytes);
            throw std::bad_alloc();
        }
        std::memcpy(block, block_, BlockSize(count, offset));
    }
    // The old value's share is released before its bytes are overwritten.
    Release(Tags()[index], Payload() + offset);
    const size_t head = BlockSize(count, 0);
    // memmove because within one block the old and new ranges can overlap. The later values keep
    // what they own, since only their bytes move.
    std::memmove(block + head + offset + newSize, block_ + head + offset + oldSize, payloadSize - offset - oldSize);
    std::memcpy(block + head + offset, bytes, newSize);
    if (block != block_) {
        std::free(block_);
        block_ = block;
        // The new block has no spare room, so the room equals the new payload size.
        Head()->payloadRoom = static_cast<uint32_t>(newPayload);
    }
    Head()->payloadSize = static_cast<uint32_t>(newPayload);
    Tags()[index] = newTag;
    // Later groups shift by newSize - oldSize. When the value shrank, the unsigned arithmetic
    // wraps and the cast to 32 bits still gives the right offset.
    for (size_t g = index / kGroup + 1; g < Groups(count); ++g)
        GroupOffsets()[g] = static_cast<uint32_t>(GroupOffsets()[g] + newSize - oldSize);
}

// --- Builder

RowCells::Builder::~Builder()
{
    // Only values with bytes own something.
    if (!payload_.empty())
        ForEachValue(tags_.data(), tags_.size(), payload_.data(), Release);
}

void RowCells::Builder::AppendInteger(qint64 value)
{
    // Eight bytes hold the widest integer that PutInteger writes.
    unsigned char bytes[8];
    size_t size = 0;
    PushTag(PutInteger(value, bytes, size));
    payload_.insert(payload_.end(), bytes, bytes + size);
}

void RowCells::Builder::AppendBoolean(bool value)
{
    PushTag(value ? kTrue : kFalse);
}

void RowCells::Builder::AppendFloat(double value)
{
    unsigned char bytes[8];
    Store(bytes, value);
    PushTag(kFloat);
    payload_.insert(payload_.end(), bytes, bytes + 8);
}

void RowCells::Builder::Append(const DatasetCell &cell)
{
    unsigned char bytes[kLargestPayload];
    size_t size = 0;
    const unsigned char tag = Encode(cell, bytes, size);
    PushTag(tag);
    payload_.insert(payload_.end(), bytes, bytes + size);
}

void RowCells::Builder::AppendCopy(const RowCells &row, size_t index)
{
    // A missing index in the source row appends an empty value.
    if (index >= row.size()) {
        AppendEmpty();
        return;
    }
    const unsigned char tag = row.Tags()[index];
    const unsigned char *value = row.Payload() + row.OffsetOf(index);
    const size_t size = PayloadSize(tag, value);
    const size_t at = payload_.size();
    PushTag(tag);
    payload_.insert(payload_.end(), value, value + size);
    // The copied bytes get their own share, so the builder and the source row each own one.
    Retain(tag, payload_.data() + at);
}

void RowCells::Builder::AppendLatin1(std::string_view text)
{
    // The text is cut to kLatin1Limit bytes, and the length byte records the kept size.
    const size_t size = std::min(text.size(), kLatin1Limit);
    PushTag(kLatin1);
    payload_.push_back(static_cast<unsigned char>(size));
    payload_.insert(payload_.end(), text.begin(), text.begin() + ptrdiff_t(size));
}

RowCells RowCells::Builder::Finish(size_t count, size_t spare)
{
    // Slots beyond the read columns are padded with empty values for the values set later.
    while (tags_.size() < count)
        PushTag(kEmpty);
    RowCells row = Make(tags_.data(), tags_.size(), payload_.data(), payload_.size(), spare, groups_.data());
    // Clearing without Release passes what the values own to the row, and leaves the builder empty
    // for the next row.
    tags_.clear(); // what the values own now belongs to the row
    payload_.clear();
    groups_.clear();
    return row;
}

} // namespace vmk
