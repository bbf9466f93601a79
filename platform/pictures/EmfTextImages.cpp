// Text and bitmaps of the EMF reader.
#include "kvprev/platform/pictures/DibDecode.h"
#include "kvprev/platform/pictures/EmfPlayback.h"
#include "kvprev/platform/pictures/EmfRecords.h"
#include "kvprev/platform/pictures/PictureLimits.h"

namespace kvplatform {

namespace emf {

// ---- text --------------------------------------------------------------

void EmfPlayer::textOut(Record& rec, bool wide) {
    rec.rect();    // bounds
    rec.skip(12);  // graphics mode and the scales of its compatible mode
    emrText(rec, wide);
}

// The text part of a text record: reference point, string, options, clip
// rectangle and advances, the string and advances found by offsets from the
// record's start.
void EmfPlayer::emrText(Record& rec, bool wide) {
    const POINT ref = rec.point();
    const std::uint32_t chars = rec.u32();
    const std::uint32_t offString = rec.u32();
    const std::uint32_t options = rec.u32();
    const RECT rect = rec.rect();
    const std::uint32_t offDx = rec.u32();
    if (options & kTextGlyphIndex)  // glyph numbers of a font we may not have: nothing to draw them with
        return;
    const auto text = rec.part(offString, std::uint64_t(chars) * (wide ? 2 : 1));
    std::u16string string(chars, u'\0');
    for (std::uint32_t i = 0; i < chars; ++i)
        string[i] = wide ? char16_t(text[2 * i] | text[2 * i + 1] << 8) : char16_t(text[i]);
    std::vector<int> dx;
    if (offDx != 0 && chars > 0) {
        const std::uint32_t step = (options & kTextPdy) ? 2 : 1;
        const auto advances = rec.part(offDx, std::uint64_t(chars) * 4 * step);
        dx.resize(chars);
        for (std::uint32_t i = 0; i < chars; ++i) {
            const auto* a = advances.data() + 4 * step * i;
            dx[i] = std::int32_t(std::uint32_t(a[0]) | std::uint32_t(a[1]) << 8 | std::uint32_t(a[2]) << 16 |
                                 std::uint32_t(a[3]) << 24);
        }
    }
    ExtTextOutW(dc_, ref.x, ref.y, options & (ETO_OPAQUE | ETO_CLIPPED), &rect, string.data(), int(chars),
                dx.empty() ? nullptr : dx.data());
}

void EmfPlayer::smallTextOut(Record& rec) {
    const POINT ref = rec.point();
    const std::uint32_t chars = rec.u32();
    const std::uint32_t options = rec.u32();
    rec.skip(12);  // graphics mode and scales
    RECT rect{};
    if (!(options & kTextNoRect)) rect = rec.rect();
    const bool narrow = options & kTextSmallChars;
    const auto text = rec.take(std::size_t(chars) * (narrow ? 1 : 2));
    if (options & kTextGlyphIndex) return;
    std::u16string string(chars, u'\0');
    for (std::uint32_t i = 0; i < chars; ++i)
        string[i] = narrow ? char16_t(text[i]) : char16_t(text[2 * i] | text[2 * i + 1] << 8);
    ExtTextOutW(dc_, ref.x, ref.y, options & (ETO_OPAQUE | ETO_CLIPPED), (options & kTextNoRect) ? nullptr : &rect,
                string.data(), int(chars), nullptr);
}

// ---- bitmaps -----------------------------------------------------------

// The bitmap a record carries, read with the same checks as a BMP file; null
// when it has none or gives palette indexes. All bitmaps of one picture
// together stay within the picture memory limit.
QImage EmfPlayer::recordImage(Record& rec, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                              std::uint32_t cbBits, std::uint32_t usage, bool premultipliedAlpha) {
    if (cbBmi == 0 || usage != DIB_RGB_COLORS) return {};
    const auto info = rec.part(offBmi, cbBmi);
    const auto bits = rec.part(offBits, cbBits);
    ByteReader r(info, kFormat);
    const DibLayout layout = ReadDibLayout(r, info.size(), "EMF bitmap");
    CheckPictureSize(layout.width, layout.height, 32, "EMF bitmap");
    const std::size_t bytes = std::size_t(layout.width) * std::size_t(layout.height) * 4;
    if (bytes > PictureMemoryLimit() - imageBytes_) fail("bitmaps are too large together");
    imageBytes_ += bytes;
    TDib dib = DecodeDibPixels(layout, bits, "EMF bitmap");
    if (!premultipliedAlpha || dib.BitCount() != 32) return dib.ToImage();
    // Blending bitmaps store premultiplied alpha; a colour above its alpha is
    // cut down so that the image is valid as premultiplied.
    dib.SetHasAlpha(true);
    QImage image = dib.ToImage();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            row[x] = qRgba(std::min(qRed(row[x]), a), std::min(qGreen(row[x]), a), std::min(qBlue(row[x]), a), a);
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

void EmfPlayer::bitmap(Record& rec) {
    const std::uint32_t t = rec.type();
    rec.rect();  // bounds
    int xDest = rec.i32(), yDest = rec.i32(), cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    std::uint32_t rop = SRCCOPY, usage = DIB_RGB_COLORS, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    std::uint32_t blend = 0;
    if (t == EMR_STRETCHDIBITS || t == EMR_SETDIBITSTODEVICE) {
        xSrc = rec.i32();
        ySrc = rec.i32();
        cxSrc = rec.i32();
        cySrc = rec.i32();
        offBmi = rec.u32();
        cbBmi = rec.u32();
        offBits = rec.u32();
        cbBits = rec.u32();
        usage = rec.u32();
        if (t == EMR_STRETCHDIBITS) {
            rop = rec.u32();
            cxDest = rec.i32();
            cyDest = rec.i32();
        } else {  // rows given as a band of scan lines: drawn whole at the source size
            cxDest = cxSrc;
            cyDest = cySrc;
        }
    } else {  // BITBLT, STRETCHBLT, ALPHABLEND
        cxDest = rec.i32();
        cyDest = rec.i32();
        (t == EMR_ALPHABLEND ? blend : rop) = rec.u32();
        xSrc = rec.i32();
        ySrc = rec.i32();
        rec.xform();  // source transform
        rec.u32();    // source background colour
        usage = rec.u32();
        offBmi = rec.u32();
        cbBmi = rec.u32();
        offBits = rec.u32();
        cbBits = rec.u32();
        if (t != EMR_BITBLT) {
            cxSrc = rec.i32();
            cySrc = rec.i32();
        }
    }

    if (cbBmi == 0) {  // no source: the operation paints with the brush or a fixed colour
        const RECT r{xDest, yDest, toLong(double(xDest) + cxDest), toLong(double(yDest) + cyDest)};
        if (rop == kPatCopy) {
            if (HBRUSH brush = GetCurrentObject(dc_, OBJ_BRUSH)) FillRect(dc_, &r, brush);
        } else if (rop == kBlackness || rop == kWhiteness) {
            const HBRUSH brush = GetStockObject(rop == kBlackness ? BLACK_BRUSH : WHITE_BRUSH);
            FillRect(dc_, &r, brush);
        }
        return;
    }
    if (t == EMR_ALPHABLEND && ((blend >> 16) & 0xFF) == 0)  // constant alpha 0: invisible
        return;
    const bool sourceAlpha = t == EMR_ALPHABLEND && (((blend >> 24) & 0xFF) & kAlphaSourceAlpha);
    const QImage image = recordImage(rec, offBmi, cbBmi, offBits, cbBits, usage, sourceAlpha);
    if (image.isNull()) return;
    if (t == EMR_BITBLT) {
        cxSrc = cxDest;
        cySrc = cyDest;
    }
    StretchDIBits(dc_, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, image, rop);
}

}  // namespace emf

}  // namespace kvplatform
