#pragma once
// A PNG picture, decoded with libpng: every colour type and depth (palette,
// grey, grey with alpha, RGB, RGBA; 1 to 16 bits), transparency chunks and
// interlacing. Pixels become 24-bit, or 32-bit with alpha when the file has
// an alpha channel or a transparent colour.
#include "kvprev/platform/pictures/Graphic.h"

namespace kvplatform {

class TPngImage : public TRasterGraphic {
public:
    TPngImage() = default;
    void LoadFromBuffer(std::span<const std::uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TPngImage>(*this); }
};

// True when data begins with the PNG signature.
bool IsPngData(std::span<const std::uint8_t> data);
// Decodes a whole PNG file.
TDib DecodePng(std::span<const std::uint8_t> data);

}  // namespace kvplatform
