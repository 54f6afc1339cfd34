#pragma once

namespace vmk {

// True when the system names a default printer: only then does the program offer printing.
bool DefaultPrinterAvailable();

} // namespace vmk
