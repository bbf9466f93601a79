#pragma once
// An icon picture from an ICO (or CUR) file: the largest of its images, either
// a bitmap with its transparency mask or an embedded PNG. Always 32 bits with
// alpha.
#include "kvprev/platform/pictures/Graphic.h"

namespace kvplatform {

class TIcon : public TRasterGraphic {
public:
    TIcon() = default;
    void LoadFromBuffer(std::span<const std::uint8_t> data) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
    bool Transparent() const override { return !Empty(); }
};

// Decodes the largest image of an ICO file.
TDib DecodeIco(std::span<const std::uint8_t> data);

}  // namespace kvplatform
