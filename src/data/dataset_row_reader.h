#pragma once

// The rows of a read made from the values the statement gives. The current row's values are
// copied as they come; a long read converts them into rows on a helper thread meanwhile, so
// that the database's work and the conversion go on side by side (and the database's code keeps
// the caches of its own core). A short read converts on the calling thread when it ends.

#include "data/dataset_field.h"
#include "data/dataset_row_cells.h"
#include "data/sqlite_db.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vmk {

class DatasetRowReader {
public:
    // types: the type of each result column's field; each row gets slotTotal values and room for
    // spare bytes of values set later; zone: the system's zone, looked up once for the read.
    DatasetRowReader(std::vector<FieldType> types, size_t slotTotal, size_t spare, const QTimeZone &zone);
    DatasetRowReader(const DatasetRowReader &) = delete;
    DatasetRowReader &operator=(const DatasetRowReader &) = delete;
    ~DatasetRowReader();

    // Copies the values of the statement's current row.
    void Take(const SqlStatement &stmt);
    // Every row taken, in order; an error met converting them is thrown here.
    std::vector<RowCells> Finish();

private:
    struct Value {
        SqlStatement::Storage storage = SqlStatement::Storage::Null;
        union {
            qint64 integer = 0;
            double real;
            size_t other; // a blob's value in Chunk::others
        };
        quint32 offset = 0; // a text's bytes in Chunk::bytes
        quint32 length = 0;
    };
    struct Chunk {
        std::vector<Value> values; // row after row, a value per column
        std::string bytes;
        std::vector<QVariant> others;
        size_t rows = 0;
    };
    class Converter;

    static constexpr size_t kChunkRows = 512;

    // Converts the chunk's rows on this thread and empties it.
    void ConvertHere(Chunk &chunk);
    void Hand(Chunk chunk);
    void Work();
    void Stop() noexcept;

    const size_t columns_;
    std::unique_ptr<Converter> converter_;
    Chunk chunk_;
    std::vector<RowCells> rows_; // the helper's while it runs

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> queue_;
    std::vector<Chunk> emptied_; // chunks converted, kept for their room
    bool alone_ = false;         // no helper could be started
    bool ending_ = false;
    std::exception_ptr error_;
    std::thread helper_;
};

} // namespace vmk
