// Import and transfer of the largest download a meter item holds, into an encrypted database.
// Two ratios, each measured in this run: against a bulk insert of the same readings in one
// transaction (goal <= 3), and with 100,000 readings stored against none (goal ~1: the duplicate
// check must search an index, not every stored reading).

#include "readings_inputs.h"
#include "support/bench_measure.h"

#include "data/delivered_database.h"
#include "data/readings_import.h"
#include "data/readings_transfer.h"
#include "data/sqlite_db.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vmk;

namespace {

const QByteArray kKey = QByteArrayLiteral("bench-key");
constexpr int kRuns = 9;
constexpr int kStoredBefore = 100000;

struct Reading {
    QDateTime at;
    int value;
};

// Readings ten minutes apart until the record text of one item is full.
std::vector<Reading> FullDownload(TMeterShareData &block)
{
    std::vector<Reading> readings;
    std::string text;
    const QDateTime start(QDate(2012, 1, 1), QTime(0, 0));
    for (int i = 0;; ++i) {
        // Each reading is ten minutes after the last and its value runs 60 to 359 and wraps: i = 0
        // is 2012-01-01 00:00:00 with 60, written as "2012-01-01 00:00:00 60 0\r\n", and i = 300
        // is 2012-01-03 02:00:00 with 60 again.
        const Reading r{start.addSecs(600LL * i), 60 + i % 300};
        const std::string line = r.at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() + " " +
                                 std::to_string(r.value) + " 0\r\n";
        // The loop stops before the text would reach the size of the Records field, so at least
        // one byte of it stays unused; the reading whose line does not fit is never pushed, so the
        // returned readings match the lines in the text one for one.
        if (text.size() + line.size() >= sizeof block.MeterItems[0].Records)
            break;
        text += line;
        readings.push_back(r);
    }
    test::PutMeterItem(block, text, "BENCH-METER-01", "4711\r4711");
    return readings;
}

void Open(SqliteDb &db, const QString &path)
{
    // Throwing here sends any failed open or wrong key to the catch in main, which prints the
    // connection's last error and ends with 1.
    if (!db.Open(path, kKey))
        throw DatabaseError(db.LastError());
}

// The slot of the delivered patients' hours: 6, 9, 11, 13, 16, 19 and 22 start slots 1 to 7.
int SlotOfHour(int hour)
{
    const int starts[] = {6, 9, 11, 13, 16, 19, 22};
    // The search runs from the latest start downwards, so hour 14 first meets 13 at index 3 and
    // gives slot 4; hours 0 to 5 meet no start and fall through to slot 7, the same slot as 22 and
    // later.
    for (int slot = 6; slot >= 0; --slot)
        if (hour >= starts[slot])
            return slot + 1;
    return 7;
}

// Readings of the same meter and values on earlier days, none of them a duplicate, with every
// column filled as a download fills it.
void StoreEarlierReadings(const QString &path, int count)
{
    SqliteDb db;
    Open(db, path);
    // All the inserts share one transaction and one prepared statement, committed once at the end.
    SqlTransaction transaction(db);
    SqlStatement insert(
        db, QStringLiteral("Insert into Result_Log (fPatientID, fProviderID, fMeterType, fMeterID, fDateTime_String, "
                           "fDateTime, fDate, fTime, fWeek, fSlotType, fOrdinalValue, fValue1, fValue2, fValue3, "
                           "fEdited, fImported, fManual, fValueHiLow, fValueType, fValueStatus, fControl, fComment, "
                           "fValueOverRange, fTransferTime, fLastTransfered) "
                           "values (3, -1, 5, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1, 0, ?, 1, 1, 0, ?, NULL, ?, 0)"));
    const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        // Readings five minutes apart from 2000-01-01: 100,000 of them span about 347 days, so all
        // of them end long before the download's first reading in 2012.
        const QDateTime at = start.addSecs(300LL * i);
        const int value = 60 + i % 300;
        insert.Reset();
        // The thirteen values fill the placeholders in order; odd i gives the download's meter, so
        // half of the stored rows share its meter id. The flag is 1 above 130, 4 at 90 or less, 2
        // below 110, else 3 (140 gives 1, 100 gives 2, 120 gives 3). Every twentieth row has a
        // comment, and the last value steps once per 1000 rows (i = 0 to 999 share start plus
        // 300,000 s).
        insert.BindAll({i % 2 ? QStringLiteral("BENCH-METER-01") : QStringLiteral("OTHER-METER"),
                        at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), at, at.date(), at.time(),
                        at.date().dayOfWeek() % 7 + 1, SlotOfHour(at.time().hour()), value, value, value / 18.0,
                        value > 130   ? 1
                        : value <= 90 ? 4
                        : value < 110 ? 2
                                      : 3,
                        i % 20 == 0 ? QStringLiteral("after sport") : QString(),
                        start.addSecs(300LL * (i / 1000 + 1) * 1000)});
        insert.Execute();
    }
    insert.Reset();
    transaction.Commit();
}

double ImportAndTransferMs(const QString &path, const TMeterShareData &block, int expected)
{
    SqliteDb db;
    Open(db, path);
    QElapsedTimer timer;
    // The timer starts after the open, so neither this measure nor the bulk insert counts the key
    // derivation of opening.
    timer.start();
    ReadingsImportInput input;
    input.block = &block;
    input.itemCount = 1;
    input.patientName = QStringLiteral("Home,Home");
    const ReadingsImportResult imported = ImportDownload(db, input);
    // The import's share is kept only for the phase line printed when VMK_BENCH_PHASES is set; the
    // returned time covers import and transfer together.
    const double importMs = timer.nsecsElapsed() / 1e6;
    const ReadingsTransferResult transferred = TransferDownload(db, test::HomeTransferInput());
    const double ms = timer.nsecsElapsed() / 1e6;
    if (std::getenv("VMK_BENCH_PHASES"))
        std::fprintf(stderr, "import %.1f ms, transfer %.1f ms\n", importMs, ms - importMs);
    // A run is only timed when every reading was both checked and appended, so skipping readings
    // cannot pass for speed.
    if (imported.checked != expected || transferred.appended != expected)
        throw DatabaseError(QStringLiteral("expected %1 readings, imported %2 and transferred %3: %4 %5")
                                .arg(expected)
                                .arg(imported.checked)
                                .arg(transferred.appended)
                                .arg(imported.error, transferred.error));
    return ms;
}

double BulkInsertMs(const QString &path, const std::vector<Reading> &readings)
{
    SqliteDb db;
    Open(db, path);
    QElapsedTimer timer;
    timer.start();
    SqlTransaction transaction(db);
    // The baseline stores the same readings with fewer columns filled, in one transaction with one
    // prepared statement.
    SqlStatement insert(db, QStringLiteral("Insert into Result_Log (fPatientID, fProviderID, fMeterID, fDateTime, "
                                           "fDate, fTime, fOrdinalValue, fValueType, fValue1, fValue2, fValueHiLow, "
                                           "fControl, fValueStatus, fMeterType, fSlotType, fWeek, fTransferTime) "
                                           "values (3, -1, ?, ?, ?, ?, ?, 1, ?, ?, 3, 0, 1, 5, 1, ?, ?)"));
    // Read once, so every row of one run gets the same transfer time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const Reading &r : readings) {
        insert.Reset();
        insert.BindAll({QStringLiteral("BENCH-METER-01"), r.at, r.at.date(), r.at.time(), r.value, r.value,
                        r.value / 18.0, r.at.date().dayOfWeek() % 7 + 1, now});
        insert.Execute();
    }
    insert.Reset();
    transaction.Commit();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty.dat"));
        const QString full = dir.filePath(QStringLiteral("full.dat"));
        QString error;
        // Two identical new databases; only the full one gets the 100,000 earlier readings, stored
        // before any timing starts.
        if (!BuildDeliveredDatabase(empty, QString::fromLatin1(kKey), &error) ||
            !BuildDeliveredDatabase(full, QString::fromLatin1(kKey), &error)) {
            std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(error));
            return 1;
        }
        StoreEarlierReadings(full, kStoredBefore);

        // The download is written into the block once, and every import run reads that same block.
        auto block = std::make_unique<TMeterShareData>();
        const std::vector<Reading> readings = FullDownload(*block);
        // The count of readings that fit, which each import and transfer must match.
        const int n = static_cast<int>(readings.size());

        // The three measures take turns, so that a busy spell of the machine falls on all of them.
        std::vector<double> bulkTimes, bulkStoredTimes, noneTimes, storedTimes;
        const auto transfer = [&](const QString &p) { return ImportAndTransferMs(p, *block, n); };
        // Within one run the order is bulk insert into the empty file, import and transfer into
        // the empty file, then into the full file, then bulk insert into the full file.
        for (int run = 0; run < kRuns; ++run) {
            bulkTimes.push_back(OnCopy(dir, empty, [&](const QString &p) { return BulkInsertMs(p, readings); }));
            noneTimes.push_back(OnCopy(dir, empty, transfer));
            storedTimes.push_back(OnCopy(dir, full, transfer));
            bulkStoredTimes.push_back(OnCopy(dir, full, [&](const QString &p) { return BulkInsertMs(p, readings); }));
        }
        const double bulk = Median(bulkTimes), none = Median(noneTimes), stored = Median(storedTimes);

        std::printf("import+transfer of %d readings: %.1f ms; bulk insert: %.1f ms; with %d stored: %.1f ms\n", n, none,
                    bulk, kStoredBefore, stored);
        // Both ratios use medians of the nine runs.
        std::printf("import+transfer / bulk insert: %.2f (goal <= 3)\n", none / bulk);
        std::printf("with %d stored / with none: %.2f (goal ~1)\n", kStoredBefore, stored / none);
        // What storing the same rows costs more in the larger file by itself, for comparison.
        std::printf("bulk insert with %d stored / with none: %.2f\n", kStoredBefore, Median(bulkStoredTimes) / bulk);
        return 0;
    } catch (const DatabaseError &e) {
        // Failures from opening a database and from the count check end here with exit code 1.
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
