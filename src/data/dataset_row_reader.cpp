/*
 * Copies each row the statement gives into a chunk, then turns every 512 rows into RowCells
 * through one Converter and its shared builder. Integers and reals are copied into the values,
 * text bytes are appended to one string and blobs are kept as QVariants. The first full chunk
 * starts a helper thread that takes chunks from a queue guarded by mutex_ and gives converted ones
 * back for their room. Short reads, and reads whose thread could not start, convert on the calling
 * thread. Take is called once per row and Finish once at the end; only Finish sees the rows or an
 * error.
 */
#include "data/dataset_row_reader.h"

#include "data/dataset_text_values.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

namespace vmk {

namespace {

// A text column's value that a row holds as its bytes: the UTF-8 of plain ASCII is its Latin-1.
bool IsShortAscii(FieldType type, std::string_view text)
{
    // Bytes below 0x80 mean the same in UTF-8 and Latin-1, so "abc" is stored as its bytes, while
    // "é" (two bytes of 0x80 or more) goes through the column's text values.
    return type == FieldType::String && text.size() <= RowCells::Builder::kLatin1Limit &&
           std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// Turns copied values into rows, column by column as FieldValueFromStorage converts them; the
// texts of a column that repeat are converted once.
class DatasetRowReader::Converter {
public:
    Converter(std::vector<FieldType> types, size_t slotTotal, size_t spare, const QTimeZone &zone)
        : types_(std::move(types)), texts_(types_.size()), zone_(zone), slotTotal_(slotTotal), spare_(spare)
    {
    }

    void Convert(const Chunk &chunk, std::vector<RowCells> &rows)
    {
        const size_t columns = types_.size();
        // values is row after row, so one pointer walking columns values per row reaches every
        // value in order.
        const Value *value = chunk.values.data();
        for (size_t row = 0; row < chunk.rows; ++row) {
            for (size_t i = 0; i < columns; ++i, ++value)
                Append(i, *value, chunk);
            // Finish pads each row with empty values up to slotTotal_ and leaves the builder ready
            // for the next row.
            rows.push_back(cells_.Finish(slotTotal_, spare_));
        }
    }

private:
    void Append(size_t column, const Value &value, const Chunk &chunk)
    {
        using Storage = SqlStatement::Storage;
        const FieldType type = types_[column];
        // The usual pairs of column type and stored class without a value in between.
        switch (value.storage) {
        case Storage::Null:
            cells_.AppendEmpty();
            return;
        case Storage::Integer:
            if (type == FieldType::Integer)
                cells_.AppendInteger(value.integer);
            else if (type == FieldType::Boolean)
                cells_.AppendBoolean(value.integer != 0);
            else
                cells_.Append(FieldValueFromStorage(type, QVariant(static_cast<qlonglong>(value.integer)), zone_));
            return;
        case Storage::Float:
            if (type == FieldType::Float)
                cells_.AppendFloat(value.real);
            else
                cells_.Append(FieldValueFromStorage(type, QVariant(value.real), zone_));
            return;
        case Storage::Blob:
            cells_.Append(FieldValueFromStorage(type, chunk.others[value.other], zone_));
            return;
        case Storage::Text:
            break;
        }
        // The view points into chunk.bytes, so it holds only until the chunk is cleared after
        // Convert returns.
        const std::string_view text(chunk.bytes.data() + value.offset, value.length);
        if (IsShortAscii(type, text))
            cells_.AppendLatin1(text);
        else
            cells_.Append(texts_[column].Value(type, text, zone_));
    }

    const std::vector<FieldType> types_;
    std::vector<ColumnTextValues> texts_;
    const QTimeZone zone_; // looked up once for the read
    RowCells::Builder cells_;
    const size_t slotTotal_;
    const size_t spare_;
};

DatasetRowReader::DatasetRowReader(std::vector<FieldType> types, size_t slotTotal, size_t spare, const QTimeZone &zone)
    : columns_(types.size()), converter_(std::make_unique<Converter>(std::move(types), slotTotal, spare, zone))
{
}

DatasetRowReader::~DatasetRowReader()
{
    Stop();
}

void DatasetRowReader::Take(const SqlStatement &stmt)
{
    using Storage = SqlStatement::Storage;
    for (size_t i = 0; i < columns_; ++i) {
        const int column = static_cast<int>(i);
        const SqlStatement::Cell cell = stmt.ColumnCell(column);
        Value value;
        value.storage = cell.storage;
        switch (cell.storage) {
        case Storage::Null:
            break;
        case Storage::Integer:
            value.integer = cell.integer;
            break;
        case Storage::Float:
            value.real = cell.real;
            break;
        case Storage::Text:
            // The offset is taken before the append, so it marks where this text's bytes start.
            value.offset = static_cast<quint32>(chunk_.bytes.size());
            value.length = static_cast<quint32>(cell.text.size());
            chunk_.bytes.append(cell.text);
            break;
        case Storage::Blob:
            value.other = chunk_.others.size();
            chunk_.others.push_back(stmt.ColumnValue(column));
            break;
        }
        chunk_.values.push_back(value);
    }
    if (++chunk_.rows < kChunkRows)
        return;
    // With no helper, the full chunk is converted in place and keeps its capacity for the next 512
    // rows.
    if (alone_)
        ConvertHere(chunk_);
    else
        Hand(std::exchange(chunk_, Chunk()));
}

void DatasetRowReader::ConvertHere(Chunk &chunk)
{
    converter_->Convert(chunk, rows_);
    chunk.values.clear();
    chunk.bytes.clear();
    chunk.others.clear();
    chunk.rows = 0;
}

// Gives a full chunk to the helper, started with the first one, and takes back the room of one
// it has converted. When no thread can be started (the system's limits), the read converts on
// the calling thread instead.
void DatasetRowReader::Hand(Chunk chunk)
{
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(chunk));
    if (!emptied_.empty()) {
        // The chunk that was just exchanged out is replaced by one the helper emptied, so its
        // buffers are used again.
        chunk_ = std::move(emptied_.back());
        emptied_.pop_back();
    }
    lock.unlock();
    changed_.notify_one();
    if (helper_.joinable())
        return;
    try {
        helper_ = std::thread(&DatasetRowReader::Work, this);
    } catch (const std::system_error &) {
        alone_ = true;
        // No helper will run, so the chunks already queued are converted here, in order, before
        // later rows are taken.
        for (Chunk &queued : queue_)
            ConvertHere(queued);
        queue_.clear();
    }
}

void DatasetRowReader::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        // When ending_ is set and chunks are still queued, the loop goes on, so Finish gets every
        // handed chunk converted.
        if (queue_.empty() || error_)
            return;
        Chunk chunk = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            ConvertHere(chunk);
        } catch (...) {
            lock.lock();
            // The conversion stops at the first error; Finish rethrows it after the join.
            error_ = std::current_exception();
            return;
        }
        lock.lock();
        emptied_.push_back(std::move(chunk));
    }
}

void DatasetRowReader::Stop() noexcept
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        // The queue is cleared before the helper is told to end, so the destructor drops
        // unconverted chunks instead of converting them.
        queue_.clear();
    }
    changed_.notify_one();
    if (helper_.joinable())
        helper_.join();
}

std::vector<RowCells> DatasetRowReader::Finish()
{
    if (helper_.joinable()) {
        // A part-filled last chunk goes to the helper so that its rows follow the queued ones.
        if (chunk_.rows > 0)
            Hand(std::exchange(chunk_, Chunk()));
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_one();
        // rows_ belongs to the helper until it ends, so the join must come before rows_ is read or
        // moved.
        helper_.join();
        if (error_)
            std::rethrow_exception(error_);
    } else {
        // This covers reads of fewer than 512 rows and reads with no helper; an empty chunk adds
        // no rows.
        ConvertHere(chunk_);
    }
    return std::move(rows_);
}

} // namespace vmk
