#pragma once

#include "reports/report_document.h"

#include <QtPrintSupport/QPrinter>

namespace vmk {

// Prints the pages the printer's range asks for (all when it names none) under the printer's
// job title. Each A4 page is scaled into the printer's page, whatever its paper and orientation.
// False when the printer could not be started.
bool PrintReportDocument(const ReportDocument &document, QPrinter &printer);

} // namespace vmk
