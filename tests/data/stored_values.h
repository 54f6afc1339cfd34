#pragma once

// What the database holds, read back by the tests of the data layer and of the windows alike.

#include "data/sqlite_db.h"

#include <QString>
#include <QVariant>

namespace vmk::test {

// A field of the Result_Log row whose fValue1 is value; null when there is none.
inline QVariant StoredReading(SqliteDb &db, const char *field, int value)
{
    return db
        .QueryValue(QStringLiteral("Select ") + QLatin1String(field) +
                        QStringLiteral(" from Result_Log where fValue1=?"),
                    {value})
        .value_or(QVariant());
}

// A field of the patient id's Patient_Info row; null when there is none.
inline QVariant StoredPatient(SqliteDb &db, const char *field, int id)
{
    return db
        .QueryValue(QStringLiteral("Select ") + QLatin1String(field) + QStringLiteral(" from Patient_Info where fID=?"),
                    {id})
        .value_or(QVariant());
}

} // namespace vmk::test
