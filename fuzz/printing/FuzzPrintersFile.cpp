// Any printers file is refused with a message or gives printers whose every
// paper and orientation yields a valid device mode and sane metrics.
#include "kvprev/platform/printing/DeviceMetrics.h"
#include "kvprev/platform/printing/PrinterDriver.h"
#include "kvprev/platform/printing/PrintersFile.h"

#include <cstdint>
#include <cstdlib>

using namespace kvplatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PrintersFileResult result =
        ReadPrintersJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QString());
    if (!result.configuration) {
        if (result.error.isEmpty()) std::abort();  // a refusal must say why
        return 0;
    }
    for (const PrinterDescription& printer : result.configuration->printers) {
        for (const PaperEntry& paper : printer.papers) {
            for (SHORT orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
                DevModeBytes bytes = DefaultDevMode(printer);
                DEVMODEW dm = DevModeHeader(bytes);
                dm.dmPaperSize = paper.code;
                dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
                dm.dmOrientation = orientation;
                SetDevModeHeader(bytes, dm);
                const DevModeBytes merged = MergeDevMode(printer, bytes);
                if (ValidateDevModeBlock(merged) != DevModeCheck::Ok) std::abort();
                const DeviceMetrics m = ComputeDeviceMetrics(printer, DevModeHeader(merged));
                if (m.logPixelsX <= 0 || m.logPixelsY <= 0 || m.horzRes <= 0 || m.vertRes <= 0 ||
                    m.physicalOffsetX + m.horzRes > m.physicalWidth || m.physicalOffsetY + m.vertRes > m.physicalHeight)
                    std::abort();
            }
        }
    }
    return 0;
}
