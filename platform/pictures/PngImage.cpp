#include "kvprev/platform/pictures/PngImage.h"

#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PictureLimits.h"

#include <png.h>

#include <cstring>
#include <string>

// libpng reports errors by longjmp. The function that calls setjmp keeps only
// plain values in its frame, and nothing throws through libpng's frames:
// callbacks report with png_error, C++ exceptions start only in our own code.

namespace kvplatform {

namespace {

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    char message[200];
};

void readPngData(png_structp png, png_bytep out, size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos) png_error(png, "data is truncated");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

void onPngError(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Decodes into dib. False with src.message set when libpng failed; a C++
// exception from our own code frees the libpng structures and goes on.
bool decodeInto(PngSource& src, TDib& dib) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::snprintf(src.message, sizeof src.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readPngData);
    // libpng's own limit is a million pixels a side; ours is lower and is
    // checked below, before libpng sizes its row buffers.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const int bits = alpha ? 32 : 24;
    try {
        CheckPictureSize(width, height, bits, "PNG");
        dib = TDib(width, height, bits);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }

    // Everything becomes 8-bit BGR or BGRA.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    dib.SetHasAlpha(alpha);
    if (png_get_rowbytes(png, info) != std::size_t(width) * std::size_t(bits / 8))
        png_error(png, "unexpected row layout after conversion");

    // Each pass fills in its pixels over the rows of the earlier passes.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, dib.ScanLine(int(y)), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool IsPngData(std::span<const std::uint8_t> data) { return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0; }

TDib DecodePng(std::span<const std::uint8_t> data) {
    if (!IsPngData(data)) throw EInvalidGraphic("not a PNG file (no PNG signature)");
    PngSource src{data.data(), data.size(), 0, {}};
    TDib dib;
    if (!decodeInto(src, dib)) throw EInvalidGraphic(std::string("PNG ") + src.message);
    return dib;
}

void TPngImage::LoadFromBuffer(std::span<const std::uint8_t> data) { SetDib(DecodePng(data)); }

}  // namespace kvplatform
