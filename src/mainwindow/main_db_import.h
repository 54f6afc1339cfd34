#pragma once

// The main window's database routines for downloaded readings: the import of the shared meter
// block into the temporary tables and their clearing.

#include <QString>

namespace vmk {

class TFrmMain;

// 0: the last meter item read holds at least one new record; -1: it holds none; -2: an item's
// received and computed check values differ. Conversion and database errors reach the caller.
int LoadShareDataToTemp(TFrmMain &window);
void ClearTempTables();
// A reading of the same meter and value stored within 1.728 seconds of the date and time given.
bool IsDuplicateReading(const QString &meterId, const QString &dateText, const QString &timeText,
                        const QString &valueText);
// The check digits received, CR, and those computed: true when both halves are equal.
bool CrcHalvesEqual(const QString &text);

} // namespace vmk
