#pragma once

// Copies what a report prints out of the data module's queries when the print starts: the
// readings of the data list, the days of the log book and the header values of the current
// patient and provider. The cursors of the queries do not move.

#include "reports/report_data.h"

#include <QStringList>
#include <functional>

namespace vmk {

class Dataset;

// First, middle and last name joined by ", "; the middle name and its separator only when the
// middle name is not empty.
QString PersonName(const QString &first, const QString &middle, const QString &last);

// Fields the query lacks are logged once each as a print error and added to errors; their
// columns print empty.
std::vector<DataListRow> SnapshotDataList(const Dataset &readings, QStringList &errors);
std::vector<LogBookRow> SnapshotLogBook(const Dataset &logBook, QStringList &errors);

// The main window's part of the header.
struct HeaderChoices {
    QString gender;        // text of the gender list
    QString dateRangeText; // text of the date-range preset list
    QDate from;
    QDate to;
    QString unitText;
};
// Glucose value in mg/dL as the display unit's text.
using GlucoseFormatter = std::function<QString(double)>;

// hasPatient is false when the patients query has no current row; the values are then empty.
ReportHeader ReadReportHeader(const Dataset &patients, const Dataset &providers, const HeaderChoices &choices,
                              const GlucoseFormatter &formatGlucose);

} // namespace vmk
