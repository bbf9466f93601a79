#include "kvprev/platform/pictures/JpegImage.h"

#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PictureLimits.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

// libjpeg reports errors through error_exit, which must not return; it
// longjmps back to decodeInto. That function keeps only plain values in its
// frame and lets no C++ exception pass through libjpeg's frames.

namespace kvplatform {

namespace {

// Progressive files may repeat scans without end; real ones have a few dozen.
constexpr int kMaxScans = 500;

struct JpegErrors {
    jpeg_error_mgr pub;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are ignored except the one for data that ends early (libjpeg would
// fill the rest with grey): a truncated file is an error.
void onJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) onJpegError(cinfo);
}

[[noreturn]] void failWith(j_common_ptr cinfo, const char* message) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

void onJpegProgress(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) failWith(cinfo, "too many scans");
}

bool decodeInto(std::span<const std::uint8_t> data, TDib& dib, JpegErrors& errors) {
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onJpegError;
    errors.pub.emit_message = onJpegMessage;
    errors.progress.progress_monitor = onJpegProgress;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &errors.progress;
    cinfo.mem->max_memory_to_use = long(2 * PictureMemoryLimit());
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);

    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    const int bits = grey ? 8 : 24;
    try {
        CheckPictureSize(cinfo.image_width, cinfo.image_height, bits, "JPEG");
        dib = TDib(cinfo.image_width, cinfo.image_height, bits);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    if (grey)
        for (int i = 0; i < 256; ++i) dib.SetPaletteEntry(i, RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0});

    jpeg_start_decompress(&cinfo);
    if (int(cinfo.output_width) != dib.Width() || int(cinfo.output_height) != dib.Height())
        failWith(reinterpret_cast<j_common_ptr>(&cinfo), "decoded size differs from the header");
    // CMYK rows pass through a row of libjpeg's own memory, freed with it.
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                           cinfo.output_width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = dib.ScanLine(int(cinfo.output_scanline));
        JSAMPROW target = cmyk ? cmykRow[0] : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1)
            failWith(reinterpret_cast<j_common_ptr>(&cinfo), "no more rows");
        if (cmyk) {
            // Each byte says how much light an ink lets through; Adobe stores
            // that directly, others store the ink (its complement).
            const bool inverted = cinfo.saw_Adobe_marker;
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
                const std::uint8_t* p = cmykRow[0] + 4 * x;
                const auto light = [&](int i) { return inverted ? p[i] : 255 - p[i]; };
                const int k = light(3);
                row[3 * x] = std::uint8_t((light(2) * k + 127) / 255);
                row[3 * x + 1] = std::uint8_t((light(1) * k + 127) / 255);
                row[3 * x + 2] = std::uint8_t((light(0) * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

TDib DecodeJpeg(std::span<const std::uint8_t> data) {
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        throw EInvalidGraphic("not a JPEG file (no start-of-image marker)");
    JpegErrors errors{};
    TDib dib;
    if (!decodeInto(data, dib, errors)) throw EInvalidGraphic(std::string("JPEG data is corrupt: ") + errors.message);
    return dib;
}

void TJPEGImage::LoadFromBuffer(std::span<const std::uint8_t> data) { SetDib(DecodeJpeg(data)); }

}  // namespace kvplatform
