#pragma once

// A download as a meter driver leaves it in the shared block, and what the main window hands to
// the transfer, shared by the import and transfer tests and the benchmark.

#include "data/readings_transfer.h"
#include "platform/share_block.h"

#include <string>

namespace vmk::test {

inline constexpr int kGuestProvider = -1;
inline constexpr int kHomePatient = 3;
inline constexpr char kMeterFieldNames[] = "FDate,FTime,fOrdinalValue,FValueType";

// Clears the block and puts one meter item with these records into it.
void PutMeterItem(TMeterShareData &block, const std::string &records, const std::string &meterId,
                  const std::string &crc, int fieldCount = 4, const char *fieldNames = kMeterFieldNames);

// The transfer for the guest provider and the patient "Home,Home" with default slot hours and
// targets 180 / 80 / 70.
ReadingsTransferInput HomeTransferInput();

} // namespace vmk::test
