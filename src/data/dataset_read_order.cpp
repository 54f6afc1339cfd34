/*
 * Splits a closing ORDER BY over plain column names off a statement, so the rows can be sorted
 * after reading instead of by the database. SplitTrailingOrder gives the remaining statement and
 * its terms. ReadOrderKeys::For maps each term to exactly one result column. Capture is then
 * called once per stepped row to append that row's keys, and Order gives the row positions in
 * sorted order. The keys of all rows sit in one flat vector, columns_.size() per row, and text and
 * blob bytes are copied into one shared string.
 */
#include "data/dataset_read_order.h"

#include "data/dataset_field.h"
#include "data/sqlite_db.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace vmk {

std::optional<TrailingOrder> SplitTrailingOrder(const QString &sql)
{
    // The clause must end the statement, with only an optional semicolon and spaces after it. Each
    // term is a plain identifier with an optional ASC or DESC, so a term with an expression, a
    // COLLATE or a following LIMIT gives no match.
    static const QRegularExpression tail(
        QStringLiteral(
            R"(\s+ORDER\s+BY\s+([A-Za-z_]\w*(\s+(ASC|DESC))?(\s*,\s*[A-Za-z_]\w*(\s+(ASC|DESC))?)*)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tail.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    TrailingOrder order;
    // capturedStart lies on the whitespace before ORDER. Example: "SELECT a FROM t ORDER BY a
    // DESC" gives "SELECT a FROM t" and one term, a, descending.
    order.statement = sql.left(match.capturedStart());
    // An ORDER BY inside brackets or quotes belongs to a part of the statement, not to its end.
    if (order.statement.count(QLatin1Char('(')) != order.statement.count(QLatin1Char(')')) ||
        order.statement.count(QLatin1Char('\'')) % 2 != 0 || order.statement.count(QLatin1Char('"')) % 2 != 0)
        return std::nullopt;
    for (const QString &part : match.captured(1).split(QLatin1Char(','))) {
        // simplified collapses runs of spaces, so "b   desc" splits into two words. A term of one
        // word is ascending.
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        order.terms.push_back(
            {words.first(), words.size() == 2 && words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return order;
}

std::optional<ReadOrderKeys> ReadOrderKeys::For(const TrailingOrder &order, const SqlStatement &statement,
                                                const std::vector<Field *> &fields)
{
    ReadOrderKeys keys;
    const int count = statement.ColumnCount();
    for (const TrailingOrder::Term &term : order.terms) {
        int found = -1;
        for (int column = 0; column < count; ++column) {
            if (statement.ColumnName(column).compare(term.column, Qt::CaseInsensitive) != 0)
                continue;
            // A name that matches two result columns is ambiguous, so the database keeps its own
            // sort.
            if (found >= 0)
                return std::nullopt;
            found = column;
        }
        // The found column also indexes fields, which hold the data fields in column order. A
        // column that ignores case would not sort by bytes.
        if (found < 0 || size_t(found) >= fields.size() || fields[size_t(found)]->IgnoresCase())
            return std::nullopt;
        keys.columns_.push_back(found);
        keys.descending_.push_back(term.descending);
    }
    return keys;
}

void ReadOrderKeys::Capture(const SqlStatement &statement)
{
    // When full, the vector grows to at least 1024 keys and otherwise doubles, so appending a
    // row's keys stays cheap.
    if (keys_.size() == keys_.capacity())
        keys_.reserve(std::max<size_t>(1024, 2 * keys_.size()));
    for (const int column : columns_) {
        Key key;
        // The rank follows the database's order of classes: null, numbers, text, blob. A null key
        // keeps rank 0 and carries no value.
        switch (statement.ColumnStorage(column)) {
        case SqlStatement::Storage::Null:
            break;
        case SqlStatement::Storage::Integer:
            key.rank = 1;
            key.isInteger = true;
            key.integer = statement.ColumnInteger(column);
            break;
        case SqlStatement::Storage::Float:
            key.rank = 1;
            key.real = statement.ColumnFloat(column);
            break;
        case SqlStatement::Storage::Text:
        case SqlStatement::Storage::Blob: {
            key.rank = statement.ColumnStorage(column) == SqlStatement::Storage::Text ? 2 : 3;
            const std::string_view bytes = statement.ColumnText(column);
            // The bytes go into text_, and the key records their offset and length, with the
            // length capped at UINT32_MAX.
            key.offset = text_.size();
            key.length = quint32(std::min<size_t>(bytes.size(), UINT32_MAX));
            text_.append(bytes.substr(0, key.length));
            break;
        }
        }
        keys_.push_back(key);
    }
}

int ReadOrderKeys::CompareKey(const Key &a, const Key &b) const
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 0)
        return 0;
    if (a.rank == 1) {
        if (a.isInteger && b.isInteger)
            return a.integer < b.integer ? -1 : (b.integer < a.integer ? 1 : 0);
        // An integer and a float compare by value, both widened to long double.
        const long double x = a.isInteger ? (long double)a.integer : (long double)a.real;
        const long double y = b.isInteger ? (long double)b.integer : (long double)b.real;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Texts and blobs compare their bytes up to the shorter length, and then the shorter one comes
    // first: "ab" before "abc".
    const size_t common = std::min(a.length, b.length);
    const int c = common > 0 ? std::memcmp(text_.data() + a.offset, text_.data() + b.offset, common) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.length < b.length ? -1 : (b.length < a.length ? 1 : 0);
}

int ReadOrderKeys::Compare(size_t row, size_t other) const
{
    const size_t width = columns_.size();
    for (size_t k = 0; k < width; ++k) {
        // Key k of row r sits at r * width + k.
        const int c = CompareKey(keys_[row * width + k], keys_[other * width + k]);
        if (c != 0)
            return descending_[k] ? -c : c;
    }
    return 0;
}

std::vector<size_t> ReadOrderKeys::Order() const
{
    // The row count is the number of keys divided by the keys per row; with no columns, no rows
    // are ordered.
    const size_t rows = columns_.empty() ? 0 : keys_.size() / columns_.size();
    std::vector<size_t> order(rows);
    std::iota(order.begin(), order.end(), size_t(0));
    const auto before = [this](size_t a, size_t b) { return Compare(a, b) < 0; };
    // Rows read in the wanted order already (the usual case) need no sort.
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

} // namespace vmk
