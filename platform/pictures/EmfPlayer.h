#pragma once
// Reading enhanced-metafile (.emf) files: the header, and playing the records
// onto a device context through the GDI calls of the drawing layer, so that
// playing onto a recording context keeps the picture as vectors.
#include "kvprev/platform/graphics/DeviceContext.h"

#include <cstdint>
#include <span>

namespace kvplatform {

struct EmfHeader {
    RECT bounds;  // device units of the reference device
    RECT frame;   // hundredths of a millimetre
    SIZE device;  // reference device, pixels
    double deviceWidthMM = 0;
    double deviceHeightMM = 0;
    std::uint32_t records = 0;
    std::uint16_t handles = 0;
};

// Reads and checks the header record. Raises EInvalidGraphic for data that is
// not an enhanced metafile.
EmfHeader ReadEmfHeader(std::span<const std::uint8_t> data);

// Plays every record onto dc in the picture's own device space, as drawn when
// it was recorded. The context's state and selected objects are as before
// afterwards. Raises EInvalidGraphic for malformed records; objects the
// records created are deleted on every path.
void PlayEmfRecords(HDC dc, std::span<const std::uint8_t> data);

}  // namespace kvplatform
