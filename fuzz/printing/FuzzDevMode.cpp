// Any block handed to a driver as a device mode gives a valid device mode of
// that driver's size; merging it again changes nothing; the metrics and the
// CUPS options of the result are sane.
#include "kvprev/platform/printing/CupsMapping.h"
#include "kvprev/platform/printing/DeviceMetrics.h"
#include "kvprev/platform/printing/PrinterDriver.h"
#include "kvprev/platform/printing/PrintersFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace kvplatform;

namespace {

// Drivers unlike each other: custom sizes, two resolutions, no orientation,
// forms-like codes above DMPAPER_USER, a private area and none.
const char drivers[] = R"({ "printers": [
  { "name": "A", "driver": { "privateSize": 824, "fields": ["orientation", "paperSize", "paperLength", "paperWidth",
        "copies", "defaultSource", "printQuality", "yResolution", "color", "duplex", "collate", "formName", "scale"] },
    "papers": [ { "code": 9, "margins": { "left": 42, "top": 42, "right": 42, "bottom": 42 } }, { "code": 13 },
                { "code": 600, "name": "Form", "width": 1000, "height": 2000 } ],
    "bins": [ { "code": 7, "name": "auto" }, { "code": 8, "name": "tractor" } ],
    "resolutions": [ [600, 1200], [300, 300], [180, 180] ], "maxCopies": 99,
    "customMargins": { "left": 30, "top": 30, "right": 30, "bottom": 30 } },
  { "name": "B", "driver": { "privateSize": 0, "fields": ["paperSize", "copies"] },
    "papers": [ { "code": 301, "name": "Label", "width": 500, "height": 300 } ], "resolutions": [ [203, 203] ] }
] })";

std::vector<PrinterDescription> printers() {
    PrintersFileResult r = ReadPrintersJson(QByteArray(drivers), QString());
    if (!r.configuration) std::abort();
    std::vector<PrinterDescription> out = r.configuration->printers;
    for (PrinterDescription& p : out) p.cupsResolutions = true;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<PrinterDescription> all = printers();
    const std::span<const std::byte> block(reinterpret_cast<const std::byte*>(data), size);
    ValidateDevModeBlock(block);
    for (const PrinterDescription& printer : all) {
        const DevModeBytes merged = MergeDevMode(printer, block);
        if (merged.size() != DevModeSizeFor(printer) || ValidateDevModeBlock(merged) != DevModeCheck::Ok) std::abort();
        if (MergeDevMode(printer, merged) != merged) std::abort();  // the driver's own result is already valid
        const DEVMODEW dm = DevModeHeader(merged);
        const DeviceMetrics m = ComputeDeviceMetrics(printer, dm);
        if (m.horzRes <= 0 || m.vertRes <= 0 || m.physicalOffsetX + m.horzRes > m.physicalWidth ||
            m.physicalOffsetY + m.vertRes > m.physicalHeight)
            std::abort();
        for (const auto& [name, value] : CupsJobOptions(printer, dm))
            if (name.empty() || value.empty()) std::abort();
    }
    return 0;
}
