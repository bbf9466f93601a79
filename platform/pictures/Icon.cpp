#include "kvprev/platform/pictures/Icon.h"

#include "kvprev/platform/pictures/DibDecode.h"
#include "kvprev/platform/pictures/PngImage.h"

#include <string>

namespace kvplatform {

namespace {

constexpr const char* kFormat = "ICO";

struct IconEntry {
    int width;  // 0 in the file means 256
    int height;
    int bitCount;
    std::uint32_t size;
    std::uint32_t offset;
};

// The image's colours with alpha from the AND mask (a set bit is transparent),
// unless a 32-bit image carries alpha of its own.
TDib decodeBitmapImage(std::span<const std::uint8_t> image) {
    ByteReader r(image, kFormat);
    DibLayout layout = ReadDibLayout(r, image.size(), kFormat);
    if (layout.compression != BI_RGB)
        throw EInvalidGraphic("ICO image with compression " + std::to_string(layout.compression) + " is not supported");
    layout.height /= 2;  // the header counts the colour rows and the mask rows
    const auto pixels = image.subspan(r.pos());
    const TDib colors = DecodeDibPixels(layout, pixels, kFormat);

    TDib out(layout.width, layout.height, 32);
    const QImage rgb = colors.ToImage();
    bool ownAlpha = false;
    if (layout.bitCount == 32)
        for (int y = 0; y < colors.Height() && !ownAlpha; ++y)
            for (int x = 0; x < colors.Width() && !ownAlpha; ++x) ownAlpha = colors.ScanLine(y)[4 * x + 3] != 0;

    const std::size_t colorBytes = layout.SourceStride() * std::size_t(layout.height);
    const std::size_t maskStride = DibStride(layout.width, 1);
    const bool hasMask = pixels.size() - colorBytes >= maskStride * std::size_t(layout.height);
    if (!hasMask && !ownAlpha) throw EInvalidGraphic("ICO data is truncated (no transparency mask)");
    for (int y = 0; y < out.Height(); ++y) {
        std::uint8_t* dst = out.ScanLine(y);
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const int fileRow = layout.topDown ? y : out.Height() - 1 - y;
        const std::uint8_t* mask = hasMask ? pixels.data() + colorBytes + std::size_t(fileRow) * maskStride : nullptr;
        for (int x = 0; x < out.Width(); ++x) {
            dst[4 * x] = std::uint8_t(qBlue(src[x]));
            dst[4 * x + 1] = std::uint8_t(qGreen(src[x]));
            dst[4 * x + 2] = std::uint8_t(qRed(src[x]));
            if (ownAlpha)
                dst[4 * x + 3] = colors.ScanLine(y)[4 * x + 3];
            else
                dst[4 * x + 3] = (mask[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
        }
    }
    out.SetHasAlpha(true);
    return out;
}

}  // namespace

TDib DecodeIco(std::span<const std::uint8_t> data) {
    ByteReader r(data, kFormat);
    const unsigned reserved = r.u16();
    const unsigned type = r.u16();
    const unsigned count = r.u16();
    if (reserved != 0 || (type != 1 && type != 2)) throw EInvalidGraphic("not an ICO file (wrong directory header)");
    if (count == 0) throw EInvalidGraphic("ICO file holds no image");

    // The largest image, and of those the deepest.
    IconEntry best{};
    for (unsigned i = 0; i < count; ++i) {
        IconEntry e;
        e.width = r.u8();
        e.height = r.u8();
        r.u8();   // colour count
        r.u8();   // reserved
        r.u16();  // planes (hot spot x for cursors)
        e.bitCount = r.u16();
        e.size = r.u32();
        e.offset = r.u32();
        e.width = e.width ? e.width : 256;
        e.height = e.height ? e.height : 256;
        const long area = long(e.width) * e.height, bestArea = long(best.width) * best.height;
        if (i == 0 || area > bestArea || (area == bestArea && e.bitCount > best.bitCount)) best = e;
    }
    if (std::uint64_t(best.offset) + best.size > data.size()) r.truncated();
    const auto image = data.subspan(best.offset, best.size);
    if (IsPngData(image)) {
        TDib png = DecodePng(image);
        if (!png.HasAlpha())  // an opaque PNG still draws as an icon with alpha
            png = TDib::FromImage(png.ToImage().convertToFormat(QImage::Format_ARGB32));
        return png;
    }
    return decodeBitmapImage(image);
}

void TIcon::LoadFromBuffer(std::span<const std::uint8_t> data) { SetDib(DecodeIco(data)); }

}  // namespace kvplatform
