#pragma once

// The statement of the patient page that needs no window: removing a patient's readings before
// the patient's own row goes.

#include <cstdint>

namespace vmk {

class SqliteDb;

// Deletes the readings of the patient that belong to the provider. Returns the rows deleted;
// errors reach the caller (DatabaseError).
int DeletePatientReadings(SqliteDb &db, int32_t patientId, int32_t providerId);

} // namespace vmk
