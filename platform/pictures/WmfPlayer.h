#pragma once
// Reading old-style Windows metafiles (.wmf): the placeable header that gives
// the picture's size, the metafile header, and playing the records onto a
// device context through the GDI calls of the drawing layer.
#include "kvprev/platform/graphics/DeviceContext.h"

#include <cstdint>
#include <span>

namespace kvplatform {

struct WmfHeader {
    RECT bounds;              // logical units of the records
    int unitsPerInch = 0;     // logical units in an inch
    std::size_t records = 0;  // offset of the first record
    std::uint16_t objects = 0;
};

// True when data begins like a Windows metafile (placeable or not).
bool IsWmfData(std::span<const std::uint8_t> data);

// Reads the headers. A file without the placeable header takes its size from
// its first window origin and extent, at 96 units an inch. Raises
// EInvalidGraphic for data that is not a Windows metafile or has no size.
WmfHeader ReadWmfHeader(std::span<const std::uint8_t> data);

// Plays the records onto dc in its current mapping (the caller maps the
// picture's bounds to where it should land). The context's state and
// selected objects are as before afterwards; objects the records created
// are deleted on every path. Raises EInvalidGraphic for malformed records.
void PlayWmfRecords(HDC dc, std::span<const std::uint8_t> data);

}  // namespace kvplatform
