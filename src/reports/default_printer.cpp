/*
 * Reports whether the system names a default printer with a non-empty name.
 */
#include "reports/default_printer.h"

#include <QPrinterInfo>

namespace vmk {

bool DefaultPrinterAvailable()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() && !printer.printerName().isEmpty();
}

} // namespace vmk
