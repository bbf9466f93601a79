#pragma once
// The rounded horizontal advances of one face's glyphs at one scale, worked
// out a block of glyphs at a time when first asked for: text layout and
// measuring take one per character, and rounding costs more than looking up.
// 2 KB for each block of 256 glyphs that text has used, 2 KB besides (32-bit
// widths with a check for the ones that do not fit measured slower).
// Safe to share between threads, as the font that holds it.
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <memory>

namespace kvplatform {

class FontFace;

class HorizontalWidths {
public:
    // Widths are RoundHalfAway(advance in design units * scale * xScale).
    HorizontalWidths(const FontFace& face, double scale, double xScale);
    ~HorizontalWidths();
    HorizontalWidths(const HorizontalWidths&) = delete;
    HorizontalWidths& operator=(const HorizontalWidths&) = delete;

    long operator()(quint32 glyph) const {
        if (glyph >= kBlocks * kBlockSize) return compute(glyph);
        const long* block = blocks_[glyph / kBlockSize].load(std::memory_order_acquire);
        if (block == nullptr) block = fill(glyph / kBlockSize);
        return block[glyph % kBlockSize];
    }

private:
    static constexpr std::size_t kBlockSize = 256;
    static constexpr std::size_t kBlocks = 256;  // glyph ids are 16 bits

    long compute(quint32 glyph) const;
    [[gnu::cold]] const long* fill(std::size_t block) const;

    const FontFace& face_;
    double scale_;
    double xScale_;
    std::unique_ptr<std::atomic<const long*>[]> blocks_;
};

}  // namespace kvplatform
