#pragma once

// The print and page set-up dialogs, behind an interface that tests replace. The print dialog
// also offers printing to a PDF file, which is how a report is kept on Linux.

#include <QtPrintSupport/QPrinter>
#include <memory>

class QWidget;

namespace vmk {

class PrintServices {
public:
    virtual ~PrintServices() = default;
    // Printer, copies, page range (1 to pageCount) and print to file; true when confirmed. The
    // choices stay in printer.
    virtual bool PrintDialog(QPrinter &printer, int pageCount, QWidget *parent) = 0;
    // Paper and orientation; true when confirmed.
    virtual bool PageSetupDialog(QPrinter &printer, QWidget *parent) = 0;
};

// The current services (the Qt dialogs unless a test installed others).
PrintServices &Printing();
// Installs other services; nullptr restores the Qt ones. Returns the previous ones.
std::unique_ptr<PrintServices> SetPrintServices(std::unique_ptr<PrintServices> services);

} // namespace vmk
