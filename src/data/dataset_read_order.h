#pragma once

// A statement's closing "ORDER BY" over plain result columns, done on the rows as they are read
// instead of by the database: SQLite sorts whole records in a temporary tree, which for a
// reading list costs more than reading the rows; sorting keys of two columns costs a fraction.
// The order is the database's own: nulls first, then numbers, texts (byte by byte, as the binary
// collation compares them) and blobs; a column with another collation keeps the database's sort.

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <vector>

namespace vmk {

class Field;
class SqlStatement;

struct TrailingOrder {
    QString statement; // the statement without its ORDER BY
    struct Term {
        QString column;
        bool descending = false;
    };
    std::vector<Term> terms;
};

// The statement split at a closing "ORDER BY a, b DESC" of plain names; none when the statement
// ends otherwise (expressions, COLLATE, LIMIT, an ORDER BY inside brackets).
std::optional<TrailingOrder> SplitTrailingOrder(const QString &sql);

// The sort keys of each row read, and the order they give.
class ReadOrderKeys {
public:
    // Keys for the terms over the statement's result columns (fields: the dataset's fields in
    // column order); none when a term names no single result column or a column does not
    // compare with the binary collation.
    static std::optional<ReadOrderKeys> For(const TrailingOrder &order, const SqlStatement &statement,
                                            const std::vector<Field *> &fields);

    // Takes the keys of the statement's current row.
    void Capture(const SqlStatement &statement);
    // The rows' positions in sorted order; ties keep the order read.
    std::vector<size_t> Order() const;

private:
    struct Key {
        quint8 rank = 0; // 0 null, 1 number, 2 text, 3 blob
        bool isInteger = false;
        quint32 length = 0; // text or blob bytes in text_ from offset
        union {
            long long integer = 0;
            double real;
            size_t offset;
        };
    };
    int Compare(size_t row, size_t other) const;
    int CompareKey(const Key &a, const Key &b) const;

    std::vector<int> columns_;
    std::vector<bool> descending_;
    std::vector<Key> keys_; // columns_.size() per row
    std::string text_;
};

} // namespace vmk
