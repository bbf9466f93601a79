#pragma once
// Virtual printers described in a small JSON file (the test fixtures and the
// built-in PDF printer). Layout:
//
// { "printers": [ {
//     "name": "...", "hidden": false, "default": false,
//     "driver": { "name": "...", "version": 1, "privateSize": 824,
//                 "fields": ["orientation", "paperSize", "copies", ...] },
//     "papers": [ { "code": 9, "name": "A4",
//                   "width": 2100, "height": 2970,          (0.1 mm; optional for table codes)
//                   "margins": { "left": 31, "top": 42, "right": 38, "bottom": 42 } } ],
//     "bins": [ { "code": 8, "name": "トラクタ" } ],
//     "resolutions": [ [600, 1200] ],                        (x across, y along the page)
//     "maxCopies": 99,
//     "customMargins": { ... },
//     "defaults": { "orientation": "portrait" | "landscape", "paper": 9, "bin": 8,
//                   "copies": 1, "color": "monochrome" | "color",
//                   "duplex": "simplex" | "vertical" | "horizontal",
//                   "collate": false, "resolution": [600, 1200] },
//     "outputFolder": "..." } ],
//   "formsWritable": true }
//
// Every value is checked; unknown keys are errors, so a misspelt fixture fails
// loudly instead of silently describing another printer.
#include "kvprev/platform/printing/PrinterDescription.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kvplatform {

struct SpoolerConfiguration {
    std::vector<PrinterDescription> printers;
    QString defaultPrinter;     // empty: the first printer that is not hidden
    bool formsWritable = true;  // false: form changes are refused (a user without the right)
};

struct PrintersFileResult {
    std::optional<SpoolerConfiguration> configuration;
    QString error;  // set when configuration is empty
};

// Relative output folders are taken relative to baseFolder.
PrintersFileResult ReadPrintersJson(const QByteArray& json, const QString& baseFolder);
PrintersFileResult ReadPrintersFile(const QString& path);

// The configuration users get besides their CUPS queues: one PDF printer.
SpoolerConfiguration BuiltInPdfConfiguration();
QString BuiltInPdfPrinterName();

constexpr qint64 MaxPrintersFileSize = qint64(4) << 20;

}  // namespace kvplatform
