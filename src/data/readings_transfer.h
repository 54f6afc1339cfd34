#pragma once

// The transfer of the checked downloaded records from the temporary tables into Result_Log, with
// every derived field, for the patient named in each meter row: that patient's targets and slot
// hours classify the readings, and his row receives the transfer dates. All readings are stored in one
// transaction together with the patient's transfer dates and the emptying of the temporary
// tables: either all of it happens or none, and a failure leaves the download to try again.

#include "data/time_slots.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vmk {

class SqliteDb;

struct SlotTable {
    SlotHours starts{};
    SlotHours ends{};
};

struct ReadingsTransferInput {
    int providerId = 0;                             // patients are looked up among this provider's only
    int currentPatientId = 0;                       // the patient shown, whose targets and slot hours are given below
    QString fieldNames;                             // the field list of the import
    QString modelText;                              // the chosen meter model as shown
    int modelIndex = 0;                             // its place in the model list
    int targetHi = 0, targetLo = 0, targetHypo = 0; // mg/dL, of the patient shown
    int rangeHi = 0, rangeLow = 0;                  // of the meter model
    // The slot hours shown; without them no reading of the patient shown can be stored
    // (slotError says why). Other patients' readings take their stored targets and hours.
    std::optional<SlotTable> slotHours;
    QString slotError;
    // Called after each reading is written, with the count so far.
    std::function<void(int)> afterReading;
};

enum class TransferOutcome { Done, Failed };

struct ReadingsTransferResult {
    TransferOutcome outcome = TransferOutcome::Done;
    int appended = 0;
    QDateTime started;           // two seconds before the transfer began: fLast_Transfer_Date
    QDate earliest;              // earliest reading date stored: fLast_Record_Date
    QString lastPatient;         // patient of the last meter row handled, empty when unknown
    QStringList unknownPatients; // meter rows whose patient is not one of the provider's
    QStringList messages;        // for the debug log
    QStringList dropped;         // readings not stored ("date time value"): the user must be told
    QString error;               // why the transfer failed
};

ReadingsTransferResult TransferDownload(SqliteDb &db, const ReadingsTransferInput &input);

// fValueOverRange: 1 above rangeHi, 2 below rangeLow, 0 within (not written).
int OverRangeCode(int value, int rangeHi, int rangeLow);
// fValueType and fValueStatus from the meter's type code and the upper-case model name.
struct ValueTypeStatus {
    int type;
    int status;
};
ValueTypeStatus TypeAndStatusOf(int code, const QString &upperModel);

} // namespace vmk
