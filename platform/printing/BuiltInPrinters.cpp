// The PDF printer every user has, with or without a print server. Its name
// avoids "Acrobat" (that name would make the preview print without showing)
// and is enumerated last, after the CUPS queues.
#include "kvprev/platform/printing/PrintersFile.h"

#include <QStandardPaths>

namespace kvplatform {

namespace {

const char builtInJson[] = R"({
  "printers": [ {
    "name": "kvPrev PDF Printer",
    "default": true,
    "driver": { "name": "kvPrev PDF", "version": 1, "privateSize": 16,
                "fields": ["orientation", "paperSize", "paperLength", "paperWidth", "copies",
                           "defaultSource", "printQuality", "yResolution", "color", "collate", "formName"] },
    "papers": [ { "code": 9 }, { "code": 8 }, { "code": 11 }, { "code": 70 },
                { "code": 12 }, { "code": 13 }, { "code": 34 }, { "code": 43 },
                { "code": 1 }, { "code": 5 } ],
    "bins": [ { "code": 7, "name": "自動選択" } ],
    "resolutions": [ [600, 600], [300, 300], [1200, 1200] ],
    "maxCopies": 999,
    "defaults": { "paper": 9, "color": "color" }
  } ]
})";

}  // namespace

SpoolerConfiguration BuiltInPdfConfiguration() {
    PrintersFileResult result = ReadPrintersJson(QByteArray(builtInJson), QString());
    if (!result.configuration) return {};
    SpoolerConfiguration config = std::move(*result.configuration);
    // KVPREV_PDF_FOLDER names another folder (made when it does not exist).
    QString folder = qEnvironmentVariable("KVPREV_PDF_FOLDER");
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    config.printers.front().outputFolder = folder;
    return config;
}

QString BuiltInPdfPrinterName() { return QStringLiteral("kvPrev PDF Printer"); }

}  // namespace kvplatform
