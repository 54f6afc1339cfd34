#pragma once

// A delivered database under the data module, a meter block in memory as a driver leaves it, and
// the inputs the main window would hand to the import and the transfer: the guest provider, the
// patient "Home,Home", default slot hours and targets 180 / 80 / 70.

#include "data_module_fixture.h"
#include "readings_inputs.h"
#include "stored_values.h"

#include "data/readings_import.h"
#include "data/readings_transfer.h"

#include <memory>
#include <string>

namespace vmk::test {

class ReadingsFixture : public DataModuleFixture {
protected:
    static constexpr int kGuest = kGuestProvider;
    static constexpr int kHome = kHomePatient;

    void SetUp() override
    {
        Connect();
        block = std::make_unique<TMeterShareData>();
    }

    // One meter item in the block.
    void PutItem(const std::string &records, const std::string &meterId = "M-1", const std::string &crc = "123\r123",
                 int fieldCount = 4, const char *fieldNames = kMeterFieldNames)
    {
        PutMeterItem(*block, records, meterId, crc, fieldCount, fieldNames);
    }
    ReadingsImportResult Import(const QString &patient = QStringLiteral("Home,Home"))
    {
        ReadingsImportInput input;
        input.block = block.get();
        input.itemCount = 1;
        input.patientName = patient;
        return ImportDownload(dm->adoConn, input);
    }
    ReadingsTransferInput TransferInput() const { return HomeTransferInput(); }
    ReadingsTransferResult Transfer() { return TransferDownload(dm->adoConn, TransferInput()); }

    void StoreReading(const char *meterId, const char *dateTime, int value, int patientId = 999)
    {
        dm->ExecSQL(QStringLiteral("Insert into Result_Log (fPatientID, fMeterID, fDateTime, fOrdinalValue) "
                                   "values (?, ?, ?, ?)"),
                    {patientId, QLatin1String(meterId), QLatin1String(dateTime), value});
    }
    int Count(const char *table, const char *where = "1=1")
    {
        return Value(QStringLiteral("count(*)"), table, where).toInt();
    }
    QVariant Value(const QString &field, const char *table, const char *where = "1=1")
    {
        return dm->adoConn
            .QueryValue(QStringLiteral("Select ") + field + QStringLiteral(" from ") + QLatin1String(table) +
                        QStringLiteral(" where ") + QLatin1String(where))
            .value_or(QVariant());
    }
    QVariant Temp(const char *field, const char *where = "1=1")
    {
        return Value(QLatin1String(field), "Temp_Records", where);
    }
    QVariant PatientValue(const char *field, int id = kHome) { return StoredPatient(dm->adoConn, field, id); }
    QVariant Stored(const char *field, int value) { return StoredReading(dm->adoConn, field, value); }

    std::unique_ptr<TMeterShareData> block;
};

} // namespace vmk::test
