#pragma once
// The body shared by the picture-reader fuzz targets: decode the input with
// one reader and draw it into an image, accepting only EInvalidGraphic as a
// refusal. Anything else (a crash, a sanitizer report, another exception, a
// leak) is a finding.
#include "kvprev/platform/pictures/Dib.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <span>

template <class Decode>
int FuzzPictureReader(const std::uint8_t* data, std::size_t size, Decode decode) {
    // A low limit keeps a mutated header from making each run allocate the
    // full default; the checks are the same.
    static const bool limited = (kvplatform::SetPictureMemoryLimit(std::size_t(4) << 20), true);
    (void)limited;
    try {
        const kvplatform::TDib dib = decode(std::span<const std::uint8_t>(data, size));
        const QImage image = dib.ToImage();
        if (image.width() != dib.Width() || image.height() != dib.Height()) __builtin_trap();
    } catch (const kvplatform::EInvalidGraphic&) {}
    return 0;
}
