/*
 * Computes the median of a run of timings and runs a measurement on a fresh copy of a template
 * file.
 */
#include "support/bench_measure.h"

#include "data/sqlite_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle value, so {4,1,3,2} sorts to {1,2,3,4} and gives 3. No
    // values give 0.
    return values.empty() ? 0 : values[values.size() / 2];
}

double OnCopy(const QTemporaryDir &dir, const QString &templatePath,
              const std::function<double(const QString &)> &measure)
{
    const QString path = dir.filePath(QStringLiteral("run.dat"));
    // QFile::copy does not overwrite an existing file, so the previous run's copy is removed
    // first.
    QFile::remove(path);
    if (!QFile::copy(templatePath, path))
        throw vmk::DatabaseError(QStringLiteral("cannot copy ") + templatePath);
    return measure(path);
}
