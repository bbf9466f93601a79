#include "kvprev/platform/pictures/Bitmap.h"

#include "kvprev/platform/pictures/DibDecode.h"

namespace kvplatform {

namespace {
constexpr const char* kFormat = "BMP";
constexpr std::size_t kFileHeaderSize = 14;
}  // namespace

TDib DecodeBmp(std::span<const std::uint8_t> data) {
    ByteReader r(data, kFormat);
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
        throw EInvalidGraphic("not a BMP file (no \"BM\" signature)");
    r.skip(10);  // signature, file size, reserved
    std::size_t pixelOffset = r.u32();
    const bool offsetGiven = pixelOffset >= kFileHeaderSize;
    DibLayout layout = ReadDibLayout(r, offsetGiven ? pixelOffset : data.size(), kFormat);
    if (!offsetGiven)  // some writers leave it zero: the pixels follow the colour table
        pixelOffset = r.pos();
    if (pixelOffset > data.size()) r.truncated();
    return DecodeDibPixels(layout, data.subspan(pixelOffset), kFormat);
}

void TBitmap::LoadFromBuffer(std::span<const std::uint8_t> data) { SetDib(DecodeBmp(data)); }

}  // namespace kvplatform
