#pragma once

#include "reports/print_services.h"

#include <QString>

namespace vmk::test {

// Print dialogs for tests: answer as told and, when confirmed, send the print to a PDF file.
class FakePrintServices : public PrintServices {
public:
    bool PrintDialog(QPrinter &printer, int pageCount, QWidget *) override
    {
        ++printDialogs;
        lastPageCount = pageCount;
        if (!confirm)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        if (fromPage > 0)
            printer.setFromTo(fromPage, toPage);
        return true;
    }
    bool PageSetupDialog(QPrinter &, QWidget *) override
    {
        ++setupDialogs;
        return confirm;
    }

    bool confirm = true;
    QString outputFile;
    int fromPage = 0;
    int toPage = 0;
    int printDialogs = 0;
    int setupDialogs = 0;
    int lastPageCount = 0;
};

// Installs a FakePrintServices for the lifetime of the object.
class ScopedFakePrinting {
public:
    ScopedFakePrinting()
    {
        auto fake = std::make_unique<FakePrintServices>();
        fake_ = fake.get();
        previous_ = SetPrintServices(std::move(fake));
    }
    ~ScopedFakePrinting() { SetPrintServices(std::move(previous_)); }
    ScopedFakePrinting(const ScopedFakePrinting &) = delete;
    ScopedFakePrinting &operator=(const ScopedFakePrinting &) = delete;
    FakePrintServices *operator->() const { return fake_; }

private:
    FakePrintServices *fake_;
    std::unique_ptr<PrintServices> previous_;
};

} // namespace vmk::test
