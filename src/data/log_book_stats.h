#pragma once

// The log book's statistics: per time slot and in total, the number of counted readings, their
// average in the display unit, and how many and what share lie within the target range.

#include "data/sqlite_db.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace vmk {

struct ReportQueryContext;

// Rows: 0 results, 1 average, 2 results within the targets, 3 percentage within the targets.
// Columns 0 to 6 are slots 1 to 7, column 7 the total.
using TLogBookStats = std::array<std::array<double, 8>, 4>;
// One switch per slot (index = slot - 1); a slot counts only when its switch is 1.
using TSlotSwitches = std::array<int, 7>;
inline constexpr TSlotSwitches SlotSwitches{1, 1, 1, 1, 1, 1, 1};

// Recomputes stats from one statement grouped by slot. The in-target test compares the stored
// mg/dL value with the integer targets, bounds included, whatever the display unit. The total
// average weighs the slot averages, as rounded for display, by their counts. Database errors
// reach the caller and leave stats as they were.
void CalcLogBookStats(SqliteDb &db, const ReportQueryContext &context, const TSlotSwitches &switches,
                      TLogBookStats &stats);

// The footer text of footer row 0 to 2 under data column 1 to 8 (slots, total): the count, the
// average ("- -" when none) or the in-target percentage ("- -" without results).
QString LogBookFooterText(const TLogBookStats &stats, int footerRow, int dataColumn, bool mmol,
                          QChar decimalSeparator = QLatin1Char('.'));

} // namespace vmk
