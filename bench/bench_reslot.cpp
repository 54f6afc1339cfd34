// Re-slotting a patient's readings after the slot hours changed, as a patient save does: 10,000
// readings in one transaction. Printed: the absolute time (goal under 0.5 s) and the ratio
// against a baseline measured in the same run, one plain UPDATE of the same rows to a constant
// slot in one transaction (the least any re-slotting can cost).

#include "data/delivered_database.h"
#include "data/sqlite_db.h"
#include "data/time_slots.h"
#include "support/bench_measure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vmk;

namespace {

const QByteArray kKey = QByteArrayLiteral("bench-key");
constexpr int kReadings = 10000;
constexpr int kPatient = 3;
constexpr int kRuns = 9;

void Open(SqliteDb &db, const QString &path)
{
    if (!db.Open(path, kKey))
        throw DatabaseError(db.LastError());
}

// Readings every 7 minutes, so that every hour of the day occurs, plus as many of another patient.
void StoreReadings(const QString &path)
{
    SqliteDb db;
    Open(db, path);
    SqlTransaction transaction(db);
    SqlStatement insert(db, QStringLiteral("Insert into Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, "
                                           "fSlotType, fValue1, fValue2) values (?, -1, ?, ?, ?, 1, 100, 5.6)"));
    const QDateTime start(QDate(2012, 1, 1), QTime(0, 0));
    for (const int patient : {kPatient, kPatient + 1000}) {
        for (int i = 0; i < kReadings; ++i) {
            const QDateTime at = start.addSecs(420LL * i);
            insert.Reset();
            insert.BindAll({patient, at, at.date(), at.time()});
            insert.Execute();
        }
    }
    insert.Reset();
    transaction.Commit();
}

double TimedTransactionMs(const QString &path, const std::function<int(SqliteDb &)> &work)
{
    SqliteDb db;
    Open(db, path);
    QElapsedTimer timer;
    timer.start();
    SqlTransaction transaction(db);
    const int changed = work(db);
    transaction.Commit();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (changed != kReadings)
        throw DatabaseError(QStringLiteral("expected %1 readings, changed %2").arg(kReadings).arg(changed));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("base.dat"));
        QString error;
        if (!BuildDeliveredDatabase(base, QString::fromLatin1(kKey), &error)) {
            std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(error));
            return 1;
        }
        StoreReadings(base);

        // Every start an hour later: most readings change their slot.
        SlotHours starts = kDefaultSlotStarts;
        for (int &hour : starts)
            NextHour(hour);
        const SlotHours ends = SlotEnds(starts);
        const auto reslot = [&](SqliteDb &db) { return ReslotPatientReadings(db, kPatient, starts, ends); };
        const auto plain = [](SqliteDb &db) {
            return db.Exec(QStringLiteral("UPDATE Result_Log SET fSlotType = 2 WHERE fPatientID = ?"), {kPatient});
        };

        std::vector<double> reslotTimes, plainTimes;
        for (int run = 0; run < kRuns; ++run) {
            plainTimes.push_back(OnCopy(dir, base, [&](const QString &p) { return TimedTransactionMs(p, plain); }));
            reslotTimes.push_back(OnCopy(dir, base, [&](const QString &p) { return TimedTransactionMs(p, reslot); }));
        }
        const double reslotMs = Median(reslotTimes), plainMs = Median(plainTimes);
        std::printf("re-slotting %d readings in one transaction: %.1f ms (goal < 500 ms)\n", kReadings, reslotMs);
        std::printf("plain update of the same rows: %.1f ms\n", plainMs);
        std::printf("re-slotting / plain update: %.2f\n", reslotMs / plainMs);
        return 0;
    } catch (const DatabaseError &e) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
