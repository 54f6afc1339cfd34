#pragma once

// The readings of the data list as a spreadsheet in the XML format that spreadsheet programs
// open as a workbook: one sheet with a title, the patient block, a colour legend, a header row
// and one row per reading whose value cell is coloured by its result against the targets.
// Every text is escaped, so names and comments can never add elements, attributes or formulas.

#include "core/globals.h"
#include "data/glucose.h"
#include "data/report_header_values.h"
#include "data/report_query_context.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace vmk {

class DatasetSnapshot;

struct ExcelReadingRow {
    QString date;
    QString time;
    QString slot;
    QString value;
    QString type;
    QString status;
    QString meterId;
    QString comment;
    TargetResult result = TargetResult::Within;
};

// The whole document as UTF-8 without byte-order mark. header: the values of the block above the
// legend, as they are shown (the builder adds and translates the labels). swissFonts: fonts of
// family "Swiss" instead of "Roman" (languages 1035 and 1053).
QByteArray BuildExcelExport(const ReportHeader &header, const std::vector<ExcelReadingRow> &rows,
                            bool swissFonts = false);
// The same document in parts, for writing it piece by piece: the head up to the header row of
// the readings, the rows of some readings, and the tail. Joined in order they are the document.
QByteArray ExcelExportHead(const ReportHeader &header, bool swissFonts = false);
QByteArray ExcelExportRows(const std::vector<ExcelReadingRow> &rows);
QByteArray ExcelExportTail();

// text with &, <, > and " escaped and the characters that XML 1.0 does not allow dropped.
QString XmlEscaped(const QString &text);

// How the reading rows are formed from the data list's rows.
struct ExcelRowForms {
    ReportQueryContext targets; // unit and the patient's targets
    QString valueField;         // "fValue1" or "fValue2"
    QString shortDateFormat;    // the system's short date format, in the program's format letters
    QString decimalSeparator;   // the system's decimal separator
};
std::vector<ExcelReadingRow> ExcelReadingRows(const DatasetSnapshot &readings, const ExcelRowForms &forms);
// The fields of the data list that ExcelReadingRows reads: the slices copied for the file hold
// only these, as copying every field would cost many times more.
QStringList ExcelReadingFields();

// Every "." of text becomes the separator unless the separator is ".".
QString UseLocaleDecimal(const QString &text, const QString &separator);
// The date in format with the system's own date separator.
QString FormatLocaleDate(const QString &format, const QDate &date, const TDateSettingStructure &system);
// "first,last", or "first,middle,last" when the trimmed middle name is not empty.
QString ExcelPatientName(const QString &first, const QString &middle, const QString &last);

} // namespace vmk
