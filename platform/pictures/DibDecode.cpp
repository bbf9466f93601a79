#include "kvprev/platform/pictures/DibDecode.h"

#include "kvprev/platform/pictures/PictureLimits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace kvplatform {

namespace {

[[noreturn]] void fail(const char* format, const std::string& why) {
    throw EInvalidGraphic(std::string(format) + " " + why);
}

// One colour channel stored under a bit mask, scaled to 0..255.
struct Channel {
    DWORD mask = 0;
    int shift = 0;
    std::uint64_t max = 0;

    explicit Channel(DWORD m) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        max = (std::uint64_t(1) << (32 - std::countl_zero(mask) - shift)) - 1;
    }
    std::uint8_t operator()(DWORD pixel) const {
        if (max == 0) return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return std::uint8_t((v * 255 + max / 2) / max);
    }
};

void putIndex(std::uint8_t* row, std::int64_t x, int bitCount, unsigned index) {
    if (bitCount == 8) {
        row[x] = std::uint8_t(index);
    } else {
        const int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = std::uint8_t((row[x >> 1] & ~(0xF << shift)) | ((index & 0xF) << shift));
    }
}

// Run-length encoded rows, bottom row first: pairs of (count, index), or an
// escape (0, code) for end of line, end of bitmap, a jump, or a literal run.
void decodeRle(const DibLayout& layout, std::span<const std::uint8_t> pixels, TDib& dib, const char* format) {
    const bool four = layout.bitCount == 4;
    ByteReader r(pixels, format);
    std::int64_t x = 0, y = 0;  // y counts rows from the bottom
    while (y < layout.height) {
        const unsigned count = r.u8();
        const unsigned code = r.u8();
        if (count > 0) {
            std::uint8_t* row = dib.ScanLine(int(layout.height - 1 - y));
            for (unsigned i = 0; i < count && x < layout.width; ++i, ++x) {
                const unsigned index = four ? (i & 1 ? code & 0xF : code >> 4) : code;
                putIndex(row, x, layout.bitCount, index);
            }
            continue;
        }
        switch (code) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of bitmap
                return;
            case 2:  // jump right and up
                x += r.u8();
                y += r.u8();
                break;
            default: {  // a literal run of code pixels, padded to 16 bits
                const std::size_t bytes = four ? (code + 1) / 2 : code;
                auto literal = r.take(bytes);
                r.skip(bytes & 1);
                std::uint8_t* row = dib.ScanLine(int(layout.height - 1 - y));
                for (unsigned i = 0; i < code && x < layout.width; ++i, ++x) {
                    const unsigned index = four ? (i & 1 ? literal[i / 2] & 0xF : literal[i / 2] >> 4) : literal[i];
                    putIndex(row, x, layout.bitCount, index);
                }
                break;
            }
        }
    }
}

}  // namespace

DibLayout ReadDibLayout(ByteReader& r, std::size_t paletteEnd, const char* format) {
    DibLayout layout;
    const std::size_t start = r.pos();
    const DWORD headerSize = r.u32();
    bool core = false;
    DWORD colorsUsed = 0;
    switch (headerSize) {
        case 12:  // OS/2 1.x core header: 16-bit sizes, always bottom row first
            core = true;
            layout.width = r.u16();
            layout.height = r.u16();
            r.u16();  // planes
            layout.bitCount = r.u16();
            break;
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124: {
            layout.width = r.i32();
            const std::int64_t height = r.i32();
            layout.topDown = height < 0;
            layout.height = height < 0 ? -height : height;
            r.u16();  // planes
            layout.bitCount = r.u16();
            if (headerSize >= 40) {
                layout.compression = r.u32();
                r.skip(12);  // image size, resolution
                colorsUsed = r.u32();
                r.u32();  // colours important
            }
            if (headerSize == 64 && layout.compression >= BI_BITFIELDS)
                fail(format, "OS/2 compression " + std::to_string(layout.compression) + " is not supported");
            if (headerSize >= 52 && headerSize != 64) {
                layout.redMask = r.u32();
                layout.greenMask = r.u32();
                layout.blueMask = r.u32();
                if (headerSize >= 56) layout.alphaMask = r.u32();
            }
            r.seek(start + headerSize);
            if (headerSize == 40 && (layout.compression == BI_BITFIELDS || layout.compression == BI_ALPHABITFIELDS)) {
                layout.redMask = r.u32();
                layout.greenMask = r.u32();
                layout.blueMask = r.u32();
                if (layout.compression == BI_ALPHABITFIELDS) layout.alphaMask = r.u32();
            }
            break;
        }
        default: fail(format, "header of " + std::to_string(headerSize) + " bytes is not supported");
    }

    // The colour table: 2^bits entries unless the header says how many.
    const std::size_t entrySize = core ? 3 : 4;
    std::size_t entries = colorsUsed != 0 ? colorsUsed : std::size_t(DibColorCount(std::min(layout.bitCount, 9)));
    const std::size_t room = paletteEnd > r.pos() ? (paletteEnd - r.pos()) / entrySize : 0;
    entries = std::min(entries, room);
    const std::size_t kept = std::min(entries, std::size_t(DibColorCount(std::min(layout.bitCount, 9))));
    auto table = r.take(entries * entrySize);
    layout.palette.resize(kept);
    for (std::size_t i = 0; i < kept; ++i)
        layout.palette[i] = RGBQUAD{table[i * entrySize], table[i * entrySize + 1], table[i * entrySize + 2], 0};
    return layout;
}

TDib DecodeDibPixels(const DibLayout& layout, std::span<const std::uint8_t> pixels, const char* format) {
    const int bits = layout.bitCount;
    const DWORD compression = layout.compression;
    const bool bitFields = compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS;
    const bool known =
        (compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4) ||
        (bitFields && (bits == 16 || bits == 32));
    if (!known)
        fail(format, "with " + std::to_string(bits) + " bits per pixel and compression " + std::to_string(compression) +
                         " is not supported");
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if (rle && layout.topDown) fail(format, "run-length data cannot be stored top row first");

    // 16-bit pixels widen to 24 bits, or 32 when they carry alpha.
    const bool alpha = bitFields && layout.alphaMask != 0;
    const int outBits = bits == 16 ? (alpha ? 32 : 24) : bits;
    CheckPictureSize(layout.width, layout.height, outBits, format);
    const std::size_t stride = layout.SourceStride();
    if (!rle && std::uint64_t(stride) * std::uint64_t(layout.height) > pixels.size()) fail(format, "data is truncated");

    TDib dib(layout.width, layout.height, outBits);
    dib.SetHasAlpha(alpha);
    for (std::size_t i = 0; i < layout.palette.size(); ++i) dib.SetPaletteEntry(int(i), layout.palette[i]);
    if (rle) {
        decodeRle(layout, pixels, dib, format);
        return dib;
    }

    const bool masked = bits == 16 || bitFields;
    DWORD red = layout.redMask, green = layout.greenMask, blue = layout.blueMask;
    if (!bitFields && bits == 16) {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    }
    const Channel r(red), g(green), b(blue), a(layout.alphaMask);
    const std::size_t rowBytes = std::min(stride, dib.Stride());
    for (std::int64_t i = 0; i < layout.height; ++i) {
        const std::uint8_t* src = pixels.data() + std::size_t(i) * stride;
        std::uint8_t* dst = dib.ScanLine(int(layout.topDown ? i : layout.height - 1 - i));
        if (!masked) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (std::int64_t x = 0; x < layout.width; ++x) {
            const DWORD v = bits == 16 ? DWORD(src[2 * x] | src[2 * x + 1] << 8)
                                       : DWORD(src[4 * x]) | DWORD(src[4 * x + 1]) << 8 | DWORD(src[4 * x + 2]) << 16 |
                                             DWORD(src[4 * x + 3]) << 24;
            std::uint8_t* px = dst + x * (outBits / 8);
            px[0] = b(v);
            px[1] = g(v);
            px[2] = r(v);
            if (outBits == 32) px[3] = alpha ? a(v) : 255;
        }
    }
    return dib;
}

}  // namespace kvplatform
