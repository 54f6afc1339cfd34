#pragma once

// The log book's statement: one row per day with counted readings of the patient, the day's
// highest reading of each of the seven time slots as shown text, the day's number of readings,
// and the unformatted maxima that decide a cell's colour. Readings in no slot (slot 8) count in
// the day's total only.

#include "data/glucose.h"

#include <QString>

namespace vmk {

class Dataset;
struct ReportQueryContext;

// Field names of the log book's rows, in order: "fDate", the seven slot columns named by the
// slots' names, "Total", then the hidden maxima "Max1" to "Max7". The printed log book reads its
// rows by these names.
inline constexpr const auto &kLogBookSlotNames = kSlotNames;
inline constexpr char kLogBookTotalField[] = "Total";
// "Max1" ... "Max7".
QString LogBookMaxField(int slot);

QString LogBookSql(const ReportQueryContext &context);

// Closes the query, sets the statement and its values (the decimal separator of the shown texts
// included) and opens it. Database errors reach the caller.
void OpenLogBook(Dataset &query, const ReportQueryContext &context, QChar decimalSeparator);

} // namespace vmk
