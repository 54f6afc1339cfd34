/*
 * Fills the shared meter block with one item, the way a driver leaves it. Builds the transfer
 * input for the guest provider and the home patient with fixed model, targets and ranges, and the
 * default slot hours.
 */
#include "readings_inputs.h"

#include <cstring>

namespace vmk::test {

void PutMeterItem(TMeterShareData &block, const std::string &records, const std::string &meterId,
                  const std::string &crc, int fieldCount, const char *fieldNames)
{
    // Zeroing the whole block leaves no bytes from an earlier item behind, and it is also what
    // makes the copies below end in NUL.
    std::memset(static_cast<void *>(&block), 0, sizeof block);
    block.MeterCount = 1;
    TMeterDataItem &item = block.MeterItems[0];
    item.FieldCount = fieldCount;
    // Copying at most size - 1 bytes into a zeroed field keeps the last byte NUL. Longer input is
    // cut off.
    std::strncpy(item.CRCCheck, crc.c_str(), sizeof item.CRCCheck - 1);
    std::strncpy(item.MeterID, meterId.c_str(), sizeof item.MeterID - 1);
    std::strncpy(item.FieldNames, fieldNames, sizeof item.FieldNames - 1);
    std::strncpy(item.Records, records.c_str(), sizeof item.Records - 1);
}

ReadingsTransferInput HomeTransferInput()
{
    ReadingsTransferInput input;
    input.providerId = kGuestProvider;
    input.currentPatientId = kHomePatient;
    input.fieldNames = QLatin1String(kMeterFieldNames);
    input.modelText = QStringLiteral("Vorlen Zarnik");
    input.modelIndex = 5;
    input.targetHi = 180;
    input.targetLo = 80;
    input.targetHypo = 70;
    input.rangeHi = 600;
    input.rangeLow = 20;
    // The slot ends are derived from the default starts, so the two never disagree.
    input.slotHours = SlotTable{kDefaultSlotStarts, SlotEnds(kDefaultSlotStarts)};
    return input;
}

} // namespace vmk::test
