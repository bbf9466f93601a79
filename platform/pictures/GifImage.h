#pragma once
// A GIF picture, decoded with giflib: the first frame on the logical screen,
// interlaced or not, with its transparent colour. 32 bits with alpha when a
// colour is transparent or the frame leaves part of the screen uncovered,
// else 24 bits.
#include "kvprev/platform/pictures/Graphic.h"

namespace kvplatform {

class TGIFImage : public TRasterGraphic {
public:
    TGIFImage() = default;
    void LoadFromBuffer(std::span<const std::uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }
};

// Decodes the first frame of a GIF file.
TDib DecodeGif(std::span<const std::uint8_t> data);

}  // namespace kvplatform
