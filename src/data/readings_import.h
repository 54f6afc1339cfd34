#pragma once

// The import of a download: the meter items a driver left in the shared block become one
// Temp_Meters row per meter and one Temp_Records row per record line, every value as text. A
// record already stored in Result_Log (same meter, same value, time within 1.728 seconds) is
// left unchecked. No window is touched: the caller shows the outcome.

#include "platform/share_block.h"

#include <QString>
#include <QStringList>

namespace vmk {

class SqliteDb;

// Result_Log keeps this many characters of a meter ID; the import cuts the ID to it once, so
// that the duplicate check and the stored reading agree.
constexpr int kStoredMeterIdWidth = 15;

struct ReadingsImportInput {
    const TMeterShareData *block = nullptr;
    int itemCount = 0;      // items the block holds; a larger MeterCount is bounded by it
    QString patientName;    // the patient each meter row is assigned to
    float unitScale = 1.0f; // stored unit to display unit (1 or 1/18)
};

enum class ImportOutcome {
    NewReadings,     // the last item read holds at least one new record
    NoNewReadings,   // it holds none: every record stored already, or no usable line
    CheckValueError, // an item's received and computed check values differ
    FormatError,     // the last item read holds no new record, and its record text was cut,
                     // missing although records were received, or held a line that is no reading
    Failed,          // the temporary tables could not be written; nothing of this import stays
};

struct ReadingsImportResult {
    ImportOutcome outcome = ImportOutcome::NewReadings;
    int itemsRead = 0;
    // Of the last item read.
    QString fieldNames;
    int records = 0;
    int checked = 0;
    // One line per record line dropped (for the debug log).
    QStringList messages;
    // Of every item read: the record lines that are not taken as readings because a part of them
    // (date, time, value) does not convert or is missing, as the block holds them. The user must
    // be told of them.
    QStringList rejected;
    // Why the import failed.
    QString error;

    // 0, -1, -2, -3 for a failure, or -4 for a format error.
    int Code() const;
};

// Empties the temporary tables and fills them from the block, in one transaction; a record line
// that cannot be converted is dropped alone (and named in rejected).
ReadingsImportResult ImportDownload(SqliteDb &db, const ReadingsImportInput &input);

void EmptyTempTables(SqliteDb &db);

// A reading of the same meter and value stored within 1.728 seconds of the date and time given;
// an unreadable time counts as now. Throws when the value is no integer.
bool IsDuplicateReading(SqliteDb &db, const QString &meterId, const QString &dateText, const QString &timeText,
                        const QString &valueText);

// The check digits received, CR, and those computed: true when both halves are equal.
bool CrcHalvesEqual(const QString &text);

// The meter ID as Result_Log stores it.
QString StoredMeterId(const QString &meterId);

// The index the duplicate check searches by. Created when missing, for databases built before it
// existed; false (with the reason) when the database refused.
bool EnsureDuplicateIndex(SqliteDb &db, QString *error = nullptr);

} // namespace vmk
