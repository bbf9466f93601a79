#include "kvprev/platform/printing/SystemSpooler.h"

namespace kvplatform {

SystemSpooler::SystemSpooler() : builtIn_(BuiltInPdfConfiguration()) {
    builtIn_.setKeepJobs(false);  // a user's jobs go to their files only
}

std::vector<SpoolerPrinterEntry> SystemSpooler::enumerate() {
    std::vector<SpoolerPrinterEntry> all = cups_.enumerate();
    for (SpoolerPrinterEntry& p : builtIn_.enumerate()) all.push_back(std::move(p));
    return all;
}

std::optional<PrinterDescription> SystemSpooler::describe(const QString& name) {
    if (std::optional<PrinterDescription> p = builtIn_.describe(name)) return p;
    return cups_.describe(name);
}

QString SystemSpooler::defaultPrinter() {
    const QString fromCups = cups_.defaultPrinter();
    return fromCups.isEmpty() ? builtIn_.defaultPrinter() : fromCups;
}

SpoolResult SystemSpooler::submit(SpoolJob job) {
    if (builtIn_.describe(job.printerName)) return builtIn_.submit(std::move(job));
    return cups_.submit(std::move(job));
}

}  // namespace kvplatform
