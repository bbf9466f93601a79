#pragma once
// A bitmap picture, loaded from BMP files: 1, 4, 8, 16, 24 and 32 bits per
// pixel, uncompressed, run-length encoded (RLE8, RLE4) or in bit fields, with
// the top or the bottom row first, and the OS/2 core header.
#include "kvprev/platform/pictures/Graphic.h"

namespace kvplatform {

class TBitmap : public TRasterGraphic {
public:
    TBitmap() = default;
    explicit TBitmap(TDib dib) : TRasterGraphic(std::move(dib)) {}

    void LoadFromBuffer(std::span<const std::uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    // The colour table, which the DIB functions take as the bitmap's palette.
    const std::vector<RGBQUAD>& Palette() const { return Dib().Palette(); }
};

// The DIB functions on a bitmap picture, with its own palette.
inline void GetDIBSizes(const TBitmap& bitmap, DWORD& infoHeaderSize, DWORD& imageSize) {
    GetDIBSizes(bitmap.Dib(), infoHeaderSize, imageSize);
}
inline bool GetDIB(const TBitmap& bitmap, void* bitmapInfo, void* bits) {
    return GetDIB(bitmap.Dib(), bitmap.Palette(), bitmapInfo, bits);
}

// Decodes a whole BMP file.
TDib DecodeBmp(std::span<const std::uint8_t> data);

}  // namespace kvplatform
