#pragma once
// A JPEG picture, decoded with libjpeg(-turbo) when it is loaded: colour
// files become 24-bit bitmaps, greyscale ones 8-bit bitmaps with a grey ramp,
// CMYK ones (as Adobe writes them) 24-bit.
#include "kvprev/platform/pictures/Graphic.h"

namespace kvplatform {

class TJPEGImage : public TRasterGraphic {
public:
    TJPEGImage() = default;
    void LoadFromBuffer(std::span<const std::uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }

    // Makes sure the decoded bitmap exists. Loading already decodes, so that a
    // corrupt file fails when it is loaded rather than when it is drawn.
    void DIBNeeded() const {}
};

// Decodes a whole JPEG file.
TDib DecodeJpeg(std::span<const std::uint8_t> data);

}  // namespace kvplatform
