#include "kvprev/platform/pictures/GifImage.h"

#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/PictureLimits.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace kvplatform {

namespace {

struct GifSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

int readGifData(GifFileType* gif, GifByteType* out, int count) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    const std::size_t n = std::min(std::size_t(count < 0 ? 0 : count), src->size - src->pos);
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void fail(int error) {
    const char* text = GifErrorString(error);
    throw EInvalidGraphic(std::string("GIF data is corrupt or truncated: ") + (text ? text : "unknown error"));
}

void check(GifFileType* gif, int result) {
    if (result == GIF_ERROR) fail(gif->Error);
}

// Rows of an interlaced frame arrive in four passes: every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
    return order;
}

}  // namespace

TDib DecodeGif(std::span<const std::uint8_t> data) {
    if (data.size() < 6 || std::memcmp(data.data(), "GIF", 3) != 0)
        throw EInvalidGraphic("not a GIF file (no GIF signature)");
    GifSource src{data.data(), data.size(), 0};
    int error = 0;
    GifHandle gif(DGifOpen(&src, readGifData, &error));
    if (!gif) fail(error);

    int transparent = -1;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        check(gif.get(), DGifGetRecordType(gif.get(), &record));
        if (record == TERMINATE_RECORD_TYPE) throw EInvalidGraphic("GIF file holds no image");
        if (record == IMAGE_DESC_RECORD_TYPE) break;
        if (record != EXTENSION_RECORD_TYPE) fail(D_GIF_ERR_WRONG_RECORD);
        int code = 0;
        GifByteType* block = nullptr;
        check(gif.get(), DGifGetExtension(gif.get(), &code, &block));
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
        }
        while (block) check(gif.get(), DGifGetExtensionNext(gif.get(), &block));
    }

    check(gif.get(), DGifGetImageDesc(gif.get()));
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colors = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colors) throw EInvalidGraphic("GIF file has no colour table");
    const std::int64_t left = frame.Left, top = frame.Top, frameWidth = frame.Width, frameHeight = frame.Height;
    CheckPictureSize(frameWidth, frameHeight, 8, "GIF");
    // Some writers leave the screen size zero: the frame then defines it.
    const std::int64_t width = gif->SWidth > 0 ? gif->SWidth : left + frameWidth;
    const std::int64_t height = gif->SHeight > 0 ? gif->SHeight : top + frameHeight;
    const bool covers = left == 0 && top == 0 && frameWidth >= width && frameHeight >= height;
    const bool alpha = transparent >= 0 || !covers;
    const int bytes = alpha ? 4 : 3;
    TDib dib(width, height, bytes * 8);
    dib.SetHasAlpha(alpha);

    std::vector<GifByteType> line(static_cast<std::size_t>(frameWidth));
    for (int y : rowOrder(int(frameHeight), frame.Interlace)) {
        check(gif.get(), DGifGetLine(gif.get(), line.data(), int(frameWidth)));
        const std::int64_t row = top + y;
        if (row >= height) continue;
        std::uint8_t* dst = dib.ScanLine(int(row));
        for (std::int64_t x = 0; x < frameWidth && left + x < width; ++x) {
            const int index = line[std::size_t(x)];
            if (index == transparent) continue;  // stays zero: transparent black
            std::uint8_t* px = dst + (left + x) * bytes;
            if (index < colors->ColorCount) {
                const GifColorType& c = colors->Colors[index];
                px[0] = c.Blue;
                px[1] = c.Green;
                px[2] = c.Red;
            }
            if (alpha) px[3] = 255;
        }
    }
    return dib;
}

void TGIFImage::LoadFromBuffer(std::span<const std::uint8_t> data) { SetDib(DecodeGif(data)); }

}  // namespace kvplatform
