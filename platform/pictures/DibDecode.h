#pragma once
// Reading the device-independent bitmap layout that BMP files and the bitmap
// images inside icon files share: the header in any of its sizes (the 12-byte
// core header of OS/2, the 40-byte information header and its longer
// successors), the bit masks, the colour table, and pixels that are
// uncompressed, run-length encoded (RLE8, RLE4) or in bit fields.
#include "kvprev/platform/pictures/ByteReader.h"
#include "kvprev/platform/pictures/Dib.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kvplatform {

struct DibLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive; see topDown
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;  // bit fields only
    std::vector<RGBQUAD> palette;                                   // as stored, maybe short

    // Bytes in one stored row of uncompressed pixels.
    std::size_t SourceStride() const { return DibStride(width, bitCount); }
};

// Reads the header at r's position, then the masks and the colour table that
// follow it; r is left just after the colour table. The colour table is cut
// off at paletteEnd (where a file says its pixels begin).
DibLayout ReadDibLayout(ByteReader& r, std::size_t paletteEnd, const char* format);

// Decodes the pixels (starting at their first byte) into a bitmap. Raises
// EInvalidGraphic for truncated data, unsupported kinds and sizes beyond the
// limits, before allocating.
TDib DecodeDibPixels(const DibLayout& layout, std::span<const std::uint8_t> pixels, const char* format);

}  // namespace kvplatform
