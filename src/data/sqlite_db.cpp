/*
 * Wraps an SQLCipher connection (SqliteDb), its prepared statements (SqlStatement) and a scoped
 * transaction (SqlTransaction), and turns every library failure into a DatabaseError. Open checks
 * the file, applies the key and proves it by reading the schema, then installs the Unicode NOCASE
 * collation, a busy timeout and a page cache sized to the file. Each SqlStatement prepares exactly
 * one statement, binds positional or named values, and steps through rows whose columns come out
 * as QVariants or as views into the library's buffers. Statements and transactions hold a
 * reference to their SqliteDb, so the connection must outlive them.
 */
#include "data/sqlite_db.h"

#include "data/no_follow_open.h"
#include "platform/vector_registers.h"

// Defined before the header so that the SQLCipher header declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <unistd.h>

namespace vmk {

// Keeps the QString next to the runtime_error text, so the message comes back as Unicode, not as a
// round trip through what().
DatabaseError::DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

bool IsValidSqlIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 128 || name.at(0).isDigit())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

void CheckSqlIdentifier(const QString &name, const char *what)
{
    if (!IsValidSqlIdentifier(name))
        throw DatabaseError(QStringLiteral("Invalid %1 name '%2'").arg(QLatin1String(what), name));
}

namespace {

// The NOCASE collation of this program's connections: names compare after full Unicode case
// folding, so "Äijä" and "äijä" are one name, where the library's own collation folds ASCII
// letters only. ASCII texts order exactly as before, so an index or stored order built by the
// library's collation stays valid, and the file itself does not change.
QList<uint> FoldedCodePoints(const unsigned char *bytes, int length)
{
    // Upper case first expands letters such as "ß" to "SS", which simple folding keeps as they are.
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes), length).toUpper().toCaseFolded().toUcs4();
}

// While both texts are ASCII, bytes are compared with only A to Z lowered, as the library's own
// NOCASE does: "Abc" against "abd" gives -1 at the third byte. At the first byte of 0x80 or above
// in either text, everything before it is ASCII and equal, so that position starts a whole
// character in both texts. Only the remaining tails are then folded and compared code point by
// code point, which keeps the costly folding off pure ASCII names.
int CompareFolded(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *bytesA = static_cast<const unsigned char *>(a);
    const auto *bytesB = static_cast<const unsigned char *>(b);
    const int common = std::min(lengthA, lengthB);
    for (int i = 0; i < common; ++i) {
        if (bytesA[i] >= 0x80 || bytesB[i] >= 0x80) {
            const QList<uint> foldedA = FoldedCodePoints(bytesA + i, lengthA - i);
            const QList<uint> foldedB = FoldedCodePoints(bytesB + i, lengthB - i);
            const auto [endA, endB] = std::mismatch(foldedA.begin(), foldedA.end(), foldedB.begin(), foldedB.end());
            // A tail that runs out first orders first, and tails that run out together are equal,
            // the same rule as for the ASCII prefix.
            if (endA == foldedA.end())
                return endB == foldedB.end() ? 0 : -1;
            if (endB == foldedB.end())
                return 1;
            return *endA < *endB ? -1 : 1;
        }
        const int lowerA = bytesA[i] >= 'A' && bytesA[i] <= 'Z' ? bytesA[i] + 32 : bytesA[i];
        const int lowerB = bytesB[i] >= 'A' && bytesB[i] <= 'Z' ? bytesB[i] + 32 : bytesB[i];
        if (lowerA != lowerB)
            return lowerA < lowerB ? -1 : 1;
    }
    // All shared bytes are equal, so the shorter text orders first: "ab" against "abc" gives -1,
    // and "ab" against "AB" gives 0.
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

// The library's default page cache holds 2 MB: a report over a larger file then reads and
// decrypts every page again for each statement. The cache may grow to twice the file and at
// least 64 MB, so a file that grows meanwhile still fits (pages take memory only once read),
// within an eighth of the machine's memory.
void SizePageCache(sqlite3 *db, const QString &path)
{
    constexpr qint64 kMinKiB = 64 * 1024;
    const qint64 fileKiB = QFileInfo(path).size() / 1024;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const qint64 memoryKiB = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize / 1024 : 0;
    // A negative cache_size counts KiB. A 10 MB file gives 20480 KiB, which is raised to the 65536
    // floor. A 100 MB file gives 204800 KiB; with 8 GiB of memory the cap is 1048576 KiB, so
    // 204800 stays. When sysconf reports nothing, memoryKiB is 0 and no cap applies.
    qint64 kib = std::max(kMinKiB, 2 * fileKiB);
    if (memoryKiB > 0)
        kib = std::min(kib, std::max(kMinKiB, memoryKiB / 8));
    const QByteArray pragma = "PRAGMA cache_size = -" + QByteArray::number(kib);
    sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

} // namespace

// --- SqliteDb

SqliteDb::SqliteDb() = default;

// Statements must be destroyed before this object, since they hold a reference to it.
SqliteDb::~SqliteDb()
{
    Close();
}

bool SqliteDb::Open(const QString &path, const QByteArray &key, OpenMode mode)
{
    Close();
    lastError_.clear();
    if (mode == OpenMode::Existing && !QFileInfo(path).isFile()) {
        lastError_ = QStringLiteral("file does not exist");
        return false;
    }
    // A link planted at the database's place in a shared data root would have us write another
    // user's file.
    if (QFileInfo(path).isSymLink()) {
        lastError_ = QStringLiteral("the database file is a symbolic link, which is not followed");
        return false;
    }
    if (!InstallNoFollowOpen()) {
        lastError_ = QStringLiteral("the database library does not let its files be opened without following links");
        return false;
    }
    // NOMUTEX drops the library's per-connection locking, so one connection must be used by one
    // thread at a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, flags, nullptr);
    ClearUpperVectorHalves();
    // With an empty key, sqlite3_key is not called and the file is opened without a key.
    if (rc == SQLITE_OK && !key.isEmpty())
        rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc == SQLITE_OK) {
        // The key is only checked when the first page is read.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    // The library can hand back a handle even when opening fails, so the message is read from that
    // handle when there is one, and the handle is then closed; sqlite3_close_v2 accepts null.
    if (rc != SQLITE_OK) {
        lastError_ =
            WithNoFollowRefusal(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)), rc);
        sqlite3_close_v2(db);
        return false;
    }
    // The collation, timeout and cache are set only after the key is proved and before db_ is
    // stored, so no statement of this object runs without them. Registering NOCASE replaces the
    // built-in collation for this connection only. The timeout lets a locked file wait up to five
    // seconds before a statement fails as busy.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, CompareFolded, nullptr);
    sqlite3_busy_timeout(db, 5000);
    SizePageCache(db, path);
    // Makes the library's calls return extended result codes, which name a failure more precisely
    // than the primary ones.
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    path_ = path;
    return true;
}

// sqlite3_close_v2 defers the real close while statements remain unfinalised. path_ is cleared
// even when nothing was open.
void SqliteDb::Close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

QString SqliteDb::ErrorMessage() const
{
    return db_ ? WithNoFollowRefusal(QString::fromUtf8(sqlite3_errmsg(db_)), sqlite3_extended_errcode(db_))
               : QStringLiteral("database not open");
}

// Each Exec prepares, binds, steps to the end and finalises a statement of its own; it returns the
// change count of the connection's latest insert, update or delete.
int SqliteDb::Exec(const QString &sql)
{
    SqlStatement stmt(*this, sql);
    return stmt.Execute();
}

int SqliteDb::Exec(const QString &sql, const QVariantList &positional)
{
    SqlStatement stmt(*this, sql);
    stmt.BindAll(positional);
    return stmt.Execute();
}

int SqliteDb::Exec(const QString &sql, const QVariantMap &named)
{
    SqlStatement stmt(*this, sql);
    stmt.BindAll(named);
    return stmt.Execute();
}

// Unlike Exec, sqlite3_exec runs every statement of the text in turn and stops at the first
// failure, so statements before it stay applied. The library allocates err, and sqlite3_free
// releases it before the throw.
void SqliteDb::ExecScript(const QString &sql)
{
    if (!db_)
        throw DatabaseError(QStringLiteral("database not open"));
    char *err = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(db_, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = err ? QString::fromUtf8(err) : ErrorMessage();
        sqlite3_free(err);
        throw DatabaseError(message);
    }
}

// Returns nullopt when the query gives no row at all, but an invalid QVariant when the first
// column of that row is NULL, so callers can tell a missing record from an empty value.
std::optional<QVariant> SqliteDb::QueryValue(const QString &sql, const QVariantList &positional)
{
    SqlStatement stmt(*this, sql);
    stmt.BindAll(positional);
    if (!stmt.Step())
        return std::nullopt;
    return stmt.ColumnValue(0);
}

std::optional<QVariant> SqliteDb::QueryValue(const QString &sql, const QVariantMap &named)
{
    SqlStatement stmt(*this, sql);
    stmt.BindAll(named);
    if (!stmt.Step())
        return std::nullopt;
    return stmt.ColumnValue(0);
}

int64_t SqliteDb::LastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqliteDb::Changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

// A plain BEGIN is deferred, so locks are taken only by the first read or write inside it; the
// library refuses a BEGIN while a transaction is already open.
void SqliteDb::BeginTransaction()
{
    Exec(QStringLiteral("BEGIN"));
}
void SqliteDb::Commit()
{
    Exec(QStringLiteral("COMMIT"));
}
void SqliteDb::Rollback()
{
    Exec(QStringLiteral("ROLLBACK"));
}
bool SqliteDb::InTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

QStringList SqliteDb::TableColumns(const QString &table)
{
    CheckSqlIdentifier(table, "table");
    SqlStatement stmt(*this, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList names;
    while (stmt.Step())
        names << stmt.ColumnValue(1).toString();
    return names;
}

QString SqliteDb::ColumnDeclaredType(const QString &table, const QString &column)
{
    CheckSqlIdentifier(table, "table");
    SqlStatement stmt(*this, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (stmt.Step()) {
        if (stmt.ColumnValue(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return stmt.ColumnValue(2).toString().toUpper();
    }
    return QString();
}

// Prepares but never runs the query. Preparation fails for a table declared WITHOUT ROWID and for
// a name that does not exist. The raw library call yields false instead of a DatabaseError, and
// finalize accepts the null left by a failed prepare.
bool SqliteDb::TableHasRowId(const QString &table)
{
    CheckSqlIdentifier(table, "table");
    if (!db_)
        return false;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QStringLiteral("SELECT rowid FROM %1 LIMIT 0").arg(table).toUtf8();
    const bool ok = sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return ok;
}

// The names reach the library as arguments, not as SQL text. An unknown table or column, or a
// closed connection, gives an empty text.
QString SqliteDb::ColumnCollation(const QString &table, const QString &column) const
{
    if (!db_)
        return QString();
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    const char *collation = nullptr;
    if (sqlite3_table_column_metadata(db_, nullptr, t.constData(), c.constData(), nullptr, &collation, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        !collation)
        return QString();
    return QString::fromUtf8(collation).toUpper();
}

// --- SqlStatement

SqlStatement::SqlStatement(SqliteDb &db, const QString &sql) : db_(db), sql_(sql)
{
    if (!db.Handle())
        throw DatabaseError(QStringLiteral("database not open"));
    // A failed prepare leaves stmt_ null and Fail throws the connection's message. A text of only
    // whitespace or comments also leaves stmt_ null and is refused as empty.
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), static_cast<int>(text.size()), &stmt_, &tail) != SQLITE_OK) {
        Fail();
    }
    if (!stmt_)
        throw DatabaseError(QStringLiteral("empty statement"));
    // Anything after the first statement other than whitespace and semicolons counts as a second
    // statement, including a trailing comment. stmt_ is finalised here by hand because the
    // destructor never runs for a constructor that throws.
    if (tail) {
        for (const char *p = tail; *p; ++p) {
            if (static_cast<unsigned char>(*p) > ' ' && *p != ';') {
                sqlite3_finalize(stmt_);
                stmt_ = nullptr;
                throw DatabaseError(QStringLiteral("only one statement may be run at a time"));
            }
        }
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(stmt_);
}

void SqlStatement::Fail() const
{
    throw DatabaseError(db_.ErrorMessage());
}

int SqlStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(stmt_);
}

QString SqlStatement::ParameterName(int position) const
{
    const char *name = sqlite3_bind_parameter_name(stmt_, position);
    return name ? QString::fromUtf8(name) : QString();
}

// The library reports each name with its prefix character, so one character is stripped from both
// sides and the rest compared without regard to case: ":PatientID" finds "@patientid". Nameless
// "?" placeholders report null and are skipped. Positions start at 1, so 0 means not found.
int SqlStatement::ParameterIndex(const QString &name) const
{
    QString wanted = name;
    if (wanted.startsWith(QLatin1Char(':')) || wanted.startsWith(QLatin1Char('@')) ||
        wanted.startsWith(QLatin1Char('$')))
        wanted.remove(0, 1);
    const int count = ParameterCount();
    for (int i = 1; i <= count; ++i) {
        QString have = ParameterName(i);
        if (have.isEmpty())
            continue;
        have.remove(0, 1);
        if (have.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

// Null and invalid variants bind SQL NULL. Dates and times bind as text in the stored formats, so
// they compare as the columns hold them, and unlisted types bind their toString text.
// SQLITE_TRANSIENT has the library copy the bytes, which is needed because each QByteArray dies at
// the end of its block.
void SqlStatement::Bind(int position, const QVariant &value)
{
    if (position < 1 || position > ParameterCount())
        throw DatabaseError(QStringLiteral("parameter %1 out of range").arg(position));
    int rc = SQLITE_OK;
    auto bindText = [&](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        return sqlite3_bind_text(stmt_, position, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    };
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, position, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt_, position, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt_, position, static_cast<sqlite3_int64>(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, position, value.toDouble());
            break;
        case QMetaType::QDateTime:
            rc = bindText(value.toDateTime().toString(QLatin1String(kSqlDateTimeFormat)));
            break;
        case QMetaType::QDate:
            rc = bindText(value.toDate().toString(QLatin1String(kSqlDateFormat)));
            break;
        case QMetaType::QTime:
            rc = bindText(value.toTime().toString(QLatin1String(kSqlTimeFormat)));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc =
                sqlite3_bind_blob(stmt_, position, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            rc = bindText(value.toString());
            break;
        }
    }
    if (rc != SQLITE_OK)
        Fail();
}

void SqlStatement::Bind(const QString &name, const QVariant &value)
{
    const int position = ParameterIndex(name);
    if (position == 0)
        throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    Bind(position, value);
}

// More values than placeholders is refused. Fewer values leave the remaining placeholders unbound,
// and the library treats those as NULL.
void SqlStatement::BindAll(const QVariantList &positional)
{
    if (positional.size() > ParameterCount())
        throw DatabaseError(QStringLiteral("too many parameter values"));
    for (int i = 0; i < positional.size(); ++i)
        Bind(i + 1, positional.at(i));
}

// Every key must name a placeholder in the text, or Bind throws.
void SqlStatement::BindAll(const QVariantMap &named)
{
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        Bind(it.key(), it.value());
}

void SqlStatement::ClearBindings()
{
    sqlite3_clear_bindings(stmt_);
}

// The message is read before the reset, so it describes this step's failure. The reset lets the
// statement be run again once the caller has caught the error.
bool SqlStatement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = db_.ErrorMessage();
    sqlite3_reset(stmt_);
    throw DatabaseError(message);
}

// Any rows the statement yields are stepped through and dropped. sqlite3_changes reflects the
// connection's latest insert, update or delete, so after a statement that changes nothing it
// reports an earlier one.
int SqlStatement::Execute()
{
    while (Step()) {
    }
    return sqlite3_changes(db_.Handle());
}

void SqlStatement::Reset()
{
    sqlite3_reset(stmt_);
}

int SqlStatement::ColumnCount() const
{
    return sqlite3_column_count(stmt_);
}

QString SqlStatement::ColumnName(int column) const
{
    const char *name = sqlite3_column_name(stmt_, column);
    return name ? QString::fromUtf8(name) : QString();
}

QString SqlStatement::ColumnDeclaredType(int column) const
{
    const char *type = sqlite3_column_decltype(stmt_, column);
    return type ? QString::fromUtf8(type).toUpper() : QString();
}

QString SqlStatement::ColumnTableName(int column) const
{
    const char *name = sqlite3_column_table_name(stmt_, column);
    return name ? QString::fromUtf8(name) : QString();
}

QString SqlStatement::ColumnOriginName(int column) const
{
    const char *name = sqlite3_column_origin_name(stmt_, column);
    return name ? QString::fromUtf8(name) : QString();
}

// Integers map to qlonglong, floats to double, text to QString, blobs to QByteArray and NULL to an
// invalid QVariant. Text is read with its byte count, so embedded NUL characters survive.
QVariant SqlStatement::ColumnValue(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt_, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, column)));
    }
    default:
        return QVariant();
    }
}

namespace {

SqlStatement::Storage StorageOfType(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return SqlStatement::Storage::Integer;
    case SQLITE_FLOAT:
        return SqlStatement::Storage::Float;
    case SQLITE_TEXT:
        return SqlStatement::Storage::Text;
    case SQLITE_BLOB:
        return SqlStatement::Storage::Blob;
    default:
        return SqlStatement::Storage::Null;
    }
}

} // namespace

SqlStatement::Storage SqlStatement::ColumnStorage(int column) const
{
    return StorageOfType(sqlite3_column_type(stmt_, column));
}

int64_t SqlStatement::ColumnInteger(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double SqlStatement::ColumnFloat(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

// The view points into the library's buffer and stays valid only until the next Step or Reset or
// the statement's end, so callers must copy what they keep. Text is fetched before its byte count,
// in the order the library asks for.
std::string_view SqlStatement::ColumnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt_, column))) : std::string_view();
}

// Type and content come from one sqlite3_value, so they agree. Only Integer, Float and Text fill a
// member; a blob gets its storage mark with no content, and the text view has ColumnText's
// lifetime.
SqlStatement::Cell SqlStatement::ColumnCell(int column) const
{
    sqlite3_value *value = sqlite3_column_value(stmt_, column);
    Cell cell;
    cell.storage = StorageOfType(sqlite3_value_type(value));
    if (cell.storage == Storage::Integer) {
        cell.integer = sqlite3_value_int64(value);
    } else if (cell.storage == Storage::Float) {
        cell.real = sqlite3_value_double(value);
    } else if (cell.storage == Storage::Text) {
        if (const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value)))
            cell.text = std::string_view(text, size_t(sqlite3_value_bytes(value)));
    }
    return cell;
}

// --- SqlTransaction

SqlTransaction::SqlTransaction(SqliteDb &db) : db_(db)
{
    // If BEGIN throws, no object exists and nothing is rolled back.
    db_.BeginTransaction();
}

// Unless Commit succeeded, destruction rolls back, so an exception anywhere before Commit undoes
// the work. Rollback errors are swallowed because a destructor that throws during unwinding ends
// the program.
SqlTransaction::~SqlTransaction()
{
    if (!done_) {
        try {
            db_.Rollback();
        } catch (const DatabaseError &) {
        }
    }
}

void SqlTransaction::Commit()
{
    db_.Commit();
    // done_ is set only after COMMIT returns, so a failed commit still leaves the rollback to the
    // destructor.
    done_ = true;
}

} // namespace vmk
