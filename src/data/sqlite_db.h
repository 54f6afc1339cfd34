#pragma once

// One connection to an encrypted database file (SQLCipher), prepared statements with bound
// parameters, and transactions. Values from outside never become SQL text: they are bound. The
// key is handed to the library and forgotten; no message of this unit ever holds it.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vmk {

// A failed database operation; the text is the database's own message with the statement's
// context, never a key or a bound value.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message);
    QString Message() const { return message_; }

private:
    QString message_;
};

// Text forms of date-time values in the database.
inline constexpr const char *kSqlDateTimeFormat = "yyyy-MM-dd hh:mm:ss";
inline constexpr const char *kSqlDateFormat = "yyyy-MM-dd";
inline constexpr const char *kSqlTimeFormat = "hh:mm:ss";

// True for a table or column name made of ASCII letters, digits and underscores that does not
// start with a digit. Names that reach SQL text pass this test first.
bool IsValidSqlIdentifier(const QString &name);
// Throws DatabaseError naming what the identifier was meant to be when it fails the test above.
void CheckSqlIdentifier(const QString &name, const char *what);

class SqliteDb {
public:
    enum class OpenMode { Existing, CreateIfMissing };

    SqliteDb();
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // Opens the file with the key (an empty key opens an unencrypted file) and proves the key
    // by reading the schema. False with LastError() set when the file is missing (in Existing
    // mode), cannot be opened, or the key is wrong; the connection is then closed.
    bool Open(const QString &path, const QByteArray &key, OpenMode mode = OpenMode::Existing);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const QString &Path() const { return path_; }
    // The message of the last failed Open.
    const QString &LastError() const { return lastError_; }

    // Runs one statement with positional (?1, ?) or named (:name) parameters and no result.
    // Named parameters match case-insensitively, with or without the leading ':'. Returns the
    // number of rows changed. Throws DatabaseError.
    int Exec(const QString &sql);
    int Exec(const QString &sql, const QVariantList &positional);
    int Exec(const QString &sql, const QVariantMap &named);
    // Runs a script of several statements without parameters (schema building). Throws.
    void ExecScript(const QString &sql);

    // First column of the first row; std::nullopt when there is no row, a null QVariant for a
    // NULL value. Throws DatabaseError on failure, so "failed" and "no row" stay apart.
    std::optional<QVariant> QueryValue(const QString &sql, const QVariantList &positional = {});
    std::optional<QVariant> QueryValue(const QString &sql, const QVariantMap &named);

    int64_t LastInsertRowId() const;
    int Changes() const;

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Names of the columns of a table, as declared; throws for an invalid name.
    QStringList TableColumns(const QString &table);
    // Declared type of a column of a table (upper case), empty when unknown.
    QString ColumnDeclaredType(const QString &table, const QString &column);
    // True when the table has the implicit rowid.
    bool TableHasRowId(const QString &table);
    // Collation of a table's column as the database compares it ("BINARY", "NOCASE", ...);
    // empty when the table or column is unknown.
    QString ColumnCollation(const QString &table, const QString &column) const;

    sqlite3 *Handle() const { return db_; }
    // The library's message for the connection's last error.
    QString ErrorMessage() const;

private:
    sqlite3 *db_ = nullptr;
    QString path_;
    QString lastError_;
};

// A prepared statement. Parameters are 1-based positions or names; Step() answers true while
// there is a row.
class SqlStatement {
public:
    SqlStatement(SqliteDb &db, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    int ParameterCount() const;
    // Name with its prefix (":name"), empty for a nameless "?".
    QString ParameterName(int position) const;
    // 1-based position of a named parameter (case-insensitive, prefix optional); 0 when absent.
    int ParameterIndex(const QString &name) const;

    // Binds by the value's type: null, bool (0/1), integers, floating point, QDateTime, QDate,
    // QTime (the text forms above), text, QByteArray (blob). Throws for an unknown position.
    void Bind(int position, const QVariant &value);
    void Bind(const QString &name, const QVariant &value);
    void BindAll(const QVariantList &positional);
    void BindAll(const QVariantMap &named);
    void ClearBindings();

    bool Step();
    // Steps until done; returns the rows changed.
    int Execute();
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    // Declared type of the result column (upper case), empty for an expression.
    QString ColumnDeclaredType(int column) const;
    // Table and column the result column comes from, empty for an expression.
    QString ColumnTableName(int column) const;
    QString ColumnOriginName(int column) const;
    // The value in its storage class: null, qlonglong, double, QString or QByteArray.
    QVariant ColumnValue(int column) const;
    // The storage class of the value, and the value read as that class: the UTF-8 bytes of a
    // text stay valid until the next Step.
    enum class Storage { Null, Integer, Float, Text, Blob };
    Storage ColumnStorage(int column) const;
    int64_t ColumnInteger(int column) const;
    double ColumnFloat(int column) const;
    std::string_view ColumnText(int column) const;
    // The storage class and the value at once, with one call into the library for the column:
    // integer for Integer, real for Float, text for Text (valid until the next Step).
    struct Cell {
        Storage storage = Storage::Null;
        int64_t integer = 0;
        double real = 0;
        std::string_view text;
    };
    Cell ColumnCell(int column) const;

    const QString &Sql() const { return sql_; }

private:
    [[noreturn]] void Fail() const;

    SqliteDb &db_;
    sqlite3_stmt *stmt_ = nullptr;
    QString sql_;
};

// Begins a transaction; rolls it back on destruction unless committed.
class SqlTransaction {
public:
    explicit SqlTransaction(SqliteDb &db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;
    void Commit();

private:
    SqliteDb &db_;
    bool done_ = false;
};

} // namespace vmk
