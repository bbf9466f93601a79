#pragma once
// What users get: the CUPS queues, then the built-in PDF printer. The default
// printer is the CUPS default, or the PDF printer when CUPS names none.
#include "kvprev/platform/printing/CupsSpooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"

namespace kvplatform {

class SystemSpooler : public SpoolerBackend {
public:
    SystemSpooler();

    std::vector<SpoolerPrinterEntry> enumerate() override;
    std::optional<PrinterDescription> describe(const QString& name) override;
    QString defaultPrinter() override;
    SpoolResult submit(SpoolJob job) override;

    CupsSpooler& cups() { return cups_; }
    VirtualSpooler& builtIn() { return builtIn_; }

private:
    CupsSpooler cups_;
    VirtualSpooler builtIn_;
};

}  // namespace kvplatform
