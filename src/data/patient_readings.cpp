/*
 * Deletes one provider's readings of a patient, then the patient's row, inside one transaction.
 */
#include "data/patient_readings.h"

#include "data/sqlite_db.h"

namespace vmk {

int DeletePatientWithReadings(SqliteDb &db, int32_t patientId, int32_t providerId,
                              const std::function<void()> &deletePatientRow)
{
    SqlTransaction transaction(db);
    const int deleted = db.Exec(QStringLiteral("Delete from result_log where fPatientID=? AND fProviderID=?"),
                                QVariantList{patientId, providerId});
    if (deletePatientRow)
        deletePatientRow();
    // A throw from either step skips Commit. A null deletePatientRow deletes only the readings.
    transaction.Commit();
    return deleted;
}

} // namespace vmk
