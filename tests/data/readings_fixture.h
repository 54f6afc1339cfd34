#pragma once

// A delivered database under the data module, a meter block in memory as a driver leaves it, and
// the inputs the main window would hand to the import and the transfer: the guest provider, the
// patient "Home,Home", default slot hours and targets 180 / 80 / 70.

#include "data_module_fixture.h"

#include "data/readings_import.h"
#include "data/readings_transfer.h"

#include <cstring>
#include <memory>
#include <string>

namespace vmk::test {

class ReadingsFixture : public DataModuleFixture {
protected:
    static constexpr int kGuest = -1;
    static constexpr int kHome = 3;

    void SetUp() override
    {
        Connect();
        block = std::make_unique<TMeterShareData>();
    }

    // One meter item in the block.
    void PutItem(const std::string &records, const std::string &meterId = "M-1", const std::string &crc = "123\r123",
                 int fieldCount = 4, const char *fieldNames = "FDate,FTime,fOrdinalValue,FValueType")
    {
        std::memset(static_cast<void *>(block.get()), 0, sizeof(TMeterShareData));
        block->MeterCount = 1;
        TMeterDataItem &item = block->MeterItems[0];
        item.FieldCount = fieldCount;
        std::strncpy(item.CRCCheck, crc.c_str(), sizeof item.CRCCheck - 1);
        std::strncpy(item.MeterID, meterId.c_str(), sizeof item.MeterID - 1);
        std::strncpy(item.FieldNames, fieldNames, sizeof item.FieldNames - 1);
        std::strncpy(item.Records, records.c_str(), sizeof item.Records - 1);
    }
    ReadingsImportResult Import(const QString &patient = QStringLiteral("Home,Home"))
    {
        ReadingsImportInput input;
        input.block = block.get();
        input.itemCount = 1;
        input.patientName = patient;
        return ImportDownload(dm->adoConn, input);
    }
    ReadingsTransferInput TransferInput() const
    {
        ReadingsTransferInput input;
        input.providerId = kGuest;
        input.currentPatientId = kHome;
        input.fieldNames = QStringLiteral("FDate,FTime,fOrdinalValue,FValueType");
        input.modelText = QStringLiteral("Vorlen Zarnik");
        input.modelIndex = 5;
        input.targetHi = 180;
        input.targetLo = 80;
        input.targetHypo = 70;
        input.rangeHi = 600;
        input.rangeLow = 20;
        input.slotHours = SlotTable{kDefaultSlotStarts, SlotEnds(kDefaultSlotStarts)};
        return input;
    }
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
    QVariant Stored(const char *field, int value)
    {
        return dm->adoConn
            .QueryValue(QStringLiteral("Select ") + QLatin1String(field) +
                            QStringLiteral(" from Result_Log where fValue1=?"),
                        {value})
            .value_or(QVariant());
    }

    std::unique_ptr<TMeterShareData> block;
};

} // namespace vmk::test
