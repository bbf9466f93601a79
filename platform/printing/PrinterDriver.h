#pragma once
// The driver's side of the device mode: its defaults, and merging a device mode
// handed in by a program with what the printer can do. Whatever arrives (a
// block from another driver, a damaged file, values out of range), the result
// is a valid device mode for this printer: fields it does not support keep the
// driver's values, values it cannot do are replaced by its defaults or clamped.
#include "kvprev/platform/printing/DevMode.h"
#include "kvprev/platform/printing/PrinterDescription.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kvplatform {

using DevModeBytes = std::vector<std::byte>;

// The first private bytes of every virtual driver; a private area without them
// came from another driver and is replaced by the defaults.
constexpr char DriverPrivateSignature[4] = {'K', 'V', 'P', 'D'};

std::size_t DevModeSizeFor(const PrinterDescription& printer);  // dmSize + dmDriverExtra
DevModeBytes DefaultDevMode(const PrinterDescription& printer);

// Merges `input` (may be empty or invalid) over the driver's defaults.
DevModeBytes MergeDevMode(const PrinterDescription& printer, std::span<const std::byte> input);

// The public record of a block (zeroed when the block is shorter).
DEVMODEW DevModeHeader(std::span<const std::byte> block);
void SetDevModeHeader(std::span<std::byte> block, const DEVMODEW& header);

// The sheet a valid device mode selects, portrait sense, tenths of a mm.
struct SelectedPaper {
    SHORT code = 0;
    QString name;
    int width = 0;
    int height = 0;
    PaperMargins margins;
    std::string keyword;
    bool custom = false;  // a size given by dmPaperWidth/dmPaperLength, not a listed paper
};
SelectedPaper SelectedPaperOf(const PrinterDescription& printer, const DEVMODEW& dm);
Resolution SelectedResolutionOf(const PrinterDescription& printer, const DEVMODEW& dm);

}  // namespace kvplatform
