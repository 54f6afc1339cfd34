/*
 * Inserts made-up readings for patient 3 from one meter inside a single transaction. One prepared
 * insert is reused, and its ten placeholders are bound again for each row.
 */
#include "support/bench_readings.h"

#include "data/sqlite_db.h"

using namespace vmk;

void StoreBenchReadings(SqliteDb &db, int count, const QDateTime &start, qint64 step,
                        const std::function<QString(int)> &comment)
{
    SqlTransaction transaction(db);
    SqlStatement insert(db, QStringLiteral("Insert into Result_Log (fPatientID, fProviderID, fMeterID, fDateTime, "
                                           "fDate, fTime, fOrdinalValue, fValueType, fValue1, fValue2, fValueHiLow, "
                                           "fControl, fValueStatus, fMeterType, fSlotType, fWeek, fTransferTime, "
                                           "fComment) values (3, -1, 'BENCH-METER-01', ?, ?, ?, ?, 1, ?, ?, 3, 0, 1, "
                                           "5, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(step * i);
        // Values step by 37 modulo 300, so they cover 60 to 359 without forming a sorted run. For
        // example, i = 10 gives 60 + 70 = 130, with fValue2 = 130 / 18.0, about 7.22.
        const int value = 60 + (i * 37) % 300;
        insert.Reset();
        // Bound in placeholder order: date-time, date, time, ordinal value, value, scaled value,
        // slot 1 to 8, week day (Sunday 1, Monday 2, up to Saturday 7), transfer time equal to the
        // reading time, and the comment.
        insert.BindAll({at, at.date(), at.time(), value, value, value / 18.0, 1 + i % 8, at.date().dayOfWeek() % 7 + 1,
                        at, comment(i)});
        insert.Execute();
    }
    insert.Reset();
    // The commit comes only after every row has been inserted.
    transaction.Commit();
}
