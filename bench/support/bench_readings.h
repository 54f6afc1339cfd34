#pragma once
// Readings of one patient stored as a download stores them, for the benchmarks that print lists.

#include <QDateTime>
#include <QString>
#include <functional>

namespace vmk {
class SqliteDb;
}

// Stores count readings of patient 3 in one transaction, step seconds apart from start, with
// values that walk through the glucose range; comment(i) gives the i-th reading's comment.
void StoreBenchReadings(vmk::SqliteDb &db, int count, const QDateTime &start, qint64 step,
                        const std::function<QString(int)> &comment);
