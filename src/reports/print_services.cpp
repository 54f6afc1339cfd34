/*
 * Gives the print and page set-up dialogs through a replaceable process-wide instance: Printing()
 * returns what Current() holds, and SetPrintServices swaps it and returns the old one.
 */
#include "reports/print_services.h"

#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>

namespace vmk {

namespace {

class QtPrintServices final : public PrintServices {
public:
    bool PrintDialog(QPrinter &printer, int pageCount, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        // Page ranges offered in the dialog are limited to 1 through pageCount.
        dialog.setMinMax(1, pageCount);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                          QAbstractPrintDialog::PrintShowPageSize);
        return dialog.exec() == QDialog::Accepted;
    }

    bool PageSetupDialog(QPrinter &printer, QWidget *parent) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

std::unique_ptr<PrintServices> &Current()
{
    // Made on first use and kept for the life of the process.
    static std::unique_ptr<PrintServices> services = std::make_unique<QtPrintServices>();
    return services;
}

} // namespace

PrintServices &Printing()
{
    return *Current();
}

std::unique_ptr<PrintServices> SetPrintServices(std::unique_ptr<PrintServices> services)
{
    std::unique_ptr<PrintServices> previous = std::move(Current());
    // A null argument installs a fresh Qt instance, so Printing() always has an object to return.
    Current() = services ? std::move(services) : std::make_unique<QtPrintServices>();
    return previous;
}

} // namespace vmk
