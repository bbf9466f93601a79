#include "kvprev/platform/printing/PrinterDriver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kvplatform {

namespace {

bool oneOf(SHORT v, std::initializer_list<SHORT> values) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

SelectedPaper listedPaper(const PaperEntry& p) {
    return SelectedPaper{p.code, p.name, p.width, p.height, p.margins, p.keyword, false};
}

const PaperEntry& defaultPaper(const PrinterDescription& printer) {
    const PaperEntry* p = printer.paper(printer.defaults.paper);
    return p != nullptr ? *p : printer.papers.front();
}

bool withinOne(int a, int b) { return std::abs(a - b) <= 1; }

// The paper a device mode asks for, judged with the fields `f` the driver
// honours: a listed paper code first, then a listed form name; a custom size
// (dmPaperWidth and dmPaperLength) overrides both when it differs from them.
SelectedPaper resolvePaper(const PrinterDescription& printer, const DEVMODEW& in, DWORD f) {
    const PaperEntry* chosen = nullptr;
    if ((f & DM_PAPERSIZE) != 0) chosen = printer.paper(in.dmPaperSize);
    if (chosen == nullptr && (f & DM_FORMNAME) != 0) {
        const QString form = FixedWideQString(in.dmFormName, CCHFORMNAME);
        if (!form.isEmpty()) chosen = printer.paperNamed(form);
    }
    const bool sizeGiven = printer.supportsCustomSize() &&
                           (f & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH) &&
                           in.dmPaperWidth > 0 && in.dmPaperLength > 0;
    if (sizeGiven && (chosen == nullptr || !withinOne(chosen->width, in.dmPaperWidth) ||
                      !withinOne(chosen->height, in.dmPaperLength))) {
        SelectedPaper custom;
        custom.code = DMPAPER_USER;
        custom.width = in.dmPaperWidth;
        custom.height = in.dmPaperLength;
        custom.margins = printer.customMargins;
        if (custom.margins.left + custom.margins.right >= custom.width ||
            custom.margins.top + custom.margins.bottom >= custom.height)
            custom.margins = PaperMargins{};
        // A form name that names a listed paper would select that paper next
        // time: the custom size keeps only a name of its own.
        if ((f & DM_FORMNAME) != 0) {
            const QString form = FixedWideQString(in.dmFormName, CCHFORMNAME);
            if (printer.paperNamed(form) == nullptr) custom.name = form;
        }
        custom.custom = true;
        return custom;
    }
    return listedPaper(chosen != nullptr ? *chosen : defaultPaper(printer));
}

Resolution resolveResolution(const PrinterDescription& printer, const DEVMODEW& in, DWORD f, Resolution fallback) {
    const std::vector<Resolution>& all = printer.resolutions;
    if ((f & DM_PRINTQUALITY) == 0 || all.empty()) return fallback;
    if (in.dmPrintQuality > 0) {
        const bool yGiven = (f & DM_YRESOLUTION) != 0 && in.dmYResolution > 0;
        for (const Resolution& r : all)
            if (r.x == in.dmPrintQuality && (!yGiven || r.y == in.dmYResolution)) return r;
        return fallback;
    }
    if (in.dmPrintQuality < DMRES_HIGH || in.dmPrintQuality > DMRES_DRAFT) return fallback;
    std::vector<Resolution> sorted = all;
    std::stable_sort(sorted.begin(), sorted.end(), [](Resolution a, Resolution b) { return a.x * a.y < b.x * b.y; });
    switch (in.dmPrintQuality) {
        case DMRES_HIGH: return sorted.back();
        case DMRES_MEDIUM: return sorted[sorted.size() / 2];
        default: return sorted.front();
    }
}

void writePaper(DEVMODEW& dm, const PrinterDescription& printer, const SelectedPaper& paper) {
    dm.dmPaperSize = paper.code;
    dm.dmPaperWidth = SHORT(paper.width);
    dm.dmPaperLength = SHORT(paper.height);
    if (printer.supports(DM_FORMNAME)) SetFixedWideText(dm.dmFormName, CCHFORMNAME, paper.name.toStdU16String());
}

}  // namespace

std::size_t DevModeSizeFor(const PrinterDescription& printer) { return sizeof(DEVMODEW) + printer.privateSize; }

DEVMODEW DevModeHeader(std::span<const std::byte> block) {
    DEVMODEW dm;
    std::memcpy(&dm, block.data(), std::min(block.size(), sizeof dm));
    return dm;
}

void SetDevModeHeader(std::span<std::byte> block, const DEVMODEW& header) {
    std::memcpy(block.data(), &header, std::min(block.size(), sizeof header));
}

DevModeBytes DefaultDevMode(const PrinterDescription& printer) {
    DEVMODEW dm;
    SetFixedWideText(dm.dmDeviceName, CCHDEVICENAME, printer.name.toStdU16String());
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmDriverVersion = printer.driverVersion;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = printer.privateSize;
    dm.dmFields = printer.fields;
    const DriverDefaults& d = printer.defaults;
    dm.dmOrientation = d.orientation;
    writePaper(dm, printer, listedPaper(defaultPaper(printer)));
    dm.dmScale = 100;
    dm.dmCopies = d.copies;
    dm.dmDefaultSource = printer.bin(d.bin) != nullptr ? d.bin
                         : printer.bins.empty()        ? SHORT(0)
                                                       : printer.bins.front().code;
    const Resolution r =
        std::find(printer.resolutions.begin(), printer.resolutions.end(), d.resolution) != printer.resolutions.end()
            ? d.resolution
        : printer.resolutions.empty() ? Resolution{600, 600}
                                      : printer.resolutions.front();
    dm.dmPrintQuality = SHORT(r.x);
    dm.dmYResolution = SHORT(r.y);
    dm.dmColor = d.color;
    dm.dmDuplex = d.duplex;
    dm.dmCollate = d.collate;

    DevModeBytes block(DevModeSizeFor(printer));
    SetDevModeHeader(block, dm);
    if (printer.privateSize >= sizeof DriverPrivateSignature)
        std::memcpy(block.data() + sizeof(DEVMODEW), DriverPrivateSignature, sizeof DriverPrivateSignature);
    return block;
}

DevModeBytes MergeDevMode(const PrinterDescription& printer, std::span<const std::byte> input) {
    DevModeBytes out = DefaultDevMode(printer);
    if (ValidateDevModeBlock(input) != DevModeCheck::Ok) return out;
    const DEVMODEW in = DevModeHeader(input);
    DEVMODEW dm = DevModeHeader(out);
    const DWORD f = in.dmFields & printer.fields;

    if ((f & DM_ORIENTATION) != 0 && oneOf(in.dmOrientation, {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}))
        dm.dmOrientation = in.dmOrientation;
    writePaper(dm, printer, resolvePaper(printer, in, f));
    if ((f & DM_DEFAULTSOURCE) != 0 && printer.bin(in.dmDefaultSource) != nullptr)
        dm.dmDefaultSource = in.dmDefaultSource;
    if ((f & DM_COPIES) != 0) dm.dmCopies = SHORT(std::clamp<int>(in.dmCopies, 1, printer.maxCopies));
    if ((f & DM_COLLATE) != 0 && oneOf(in.dmCollate, {DMCOLLATE_FALSE, DMCOLLATE_TRUE})) dm.dmCollate = in.dmCollate;
    if ((f & DM_COLOR) != 0 && oneOf(in.dmColor, {DMCOLOR_MONOCHROME, DMCOLOR_COLOR})) dm.dmColor = in.dmColor;
    if ((f & DM_DUPLEX) != 0 && oneOf(in.dmDuplex, {DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL}))
        dm.dmDuplex = in.dmDuplex;
    if ((f & DM_SCALE) != 0) dm.dmScale = SHORT(std::clamp<int>(in.dmScale, 1, 400));
    const Resolution r = resolveResolution(printer, in, f, Resolution{dm.dmPrintQuality, dm.dmYResolution});
    dm.dmPrintQuality = SHORT(r.x);
    dm.dmYResolution = SHORT(r.y);
    SetDevModeHeader(out, dm);

    // The private area is kept only when it comes from this driver.
    const std::size_t extra = printer.privateSize;
    if (extra > 0 && in.dmDriverExtra == extra) {
        const std::byte* from = input.data() + sizeof(DEVMODEW);
        const bool signed_ = extra < sizeof DriverPrivateSignature ||
                             std::memcmp(from, DriverPrivateSignature, sizeof DriverPrivateSignature) == 0;
        if (signed_) std::memcpy(out.data() + sizeof(DEVMODEW), from, extra);
    }
    return out;
}

SelectedPaper SelectedPaperOf(const PrinterDescription& printer, const DEVMODEW& dm) {
    return resolvePaper(printer, dm, dm.dmFields & printer.fields);
}

Resolution SelectedResolutionOf(const PrinterDescription& printer, const DEVMODEW& dm) {
    const Resolution fallback = printer.resolutions.empty() ? Resolution{600, 600} : printer.resolutions.front();
    if (dm.dmPrintQuality > 0 && dm.dmYResolution > 0) {
        const Resolution asked{dm.dmPrintQuality, dm.dmYResolution};
        if (std::find(printer.resolutions.begin(), printer.resolutions.end(), asked) != printer.resolutions.end())
            return asked;
    }
    return resolveResolution(printer, dm, dm.dmFields & printer.fields, fallback);
}

}  // namespace kvplatform
