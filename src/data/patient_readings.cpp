#include "data/patient_readings.h"

#include "data/sqlite_db.h"

namespace vmk {

int DeletePatientReadings(SqliteDb &db, int32_t patientId, int32_t providerId)
{
    return db.Exec(QStringLiteral("Delete from result_log where fPatientID=? AND fProviderID=?"),
                   QVariantList{patientId, providerId});
}

} // namespace vmk
