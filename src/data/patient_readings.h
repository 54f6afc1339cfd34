#pragma once

// The statement of the patient page that needs no window: removing a patient's readings with
// the patient's own row, in one transaction.

#include <cstdint>
#include <functional>

namespace vmk {

class SqliteDb;

// Deletes the readings of the patient that belong to the provider, then runs deletePatientRow
// (the window's delete of the patient's row), all in one transaction: when the row cannot go,
// the readings stay. Returns the readings deleted; errors reach the caller (DatabaseError).
int DeletePatientWithReadings(SqliteDb &db, int32_t patientId, int32_t providerId,
                              const std::function<void()> &deletePatientRow);

} // namespace vmk
