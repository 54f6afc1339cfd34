#pragma once

// The values of the block that heads a printed report and the spreadsheet export: who, which
// dates, in which unit, for which provider, and the targets. Each filler formats them its own
// way (the printed reports in the program's fixed formats, the spreadsheet in the user's
// regional ones); the layouts only place them.

#include <QString>

namespace vmk {

struct ReportHeader {
    // False when no patient row is current: the printed header keeps its captions and the chart
    // reports print no statistics or targets.
    bool hasPatient = false;
    QString patient;
    QString gender;
    QString dateRange;
    QString reportDate;
    QString unit;
    QString provider;
    QString high;
    QString low;
    QString hypo;
};

} // namespace vmk
