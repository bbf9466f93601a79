#include "platform/text/HorizontalWidths.h"

#include "platform/text/FontFace.h"
#include "platform/text/Rounding.h"

HorizontalWidths::HorizontalWidths(const FontFace& face, double scale, double xScale)
    : face_(face), scale_(scale), xScale_(xScale), blocks_(new std::atomic<const std::int32_t*>[kBlocks]())
{
}

HorizontalWidths::~HorizontalWidths()
{
    for (std::size_t i = 0; i < kBlocks; ++i)
        delete[] blocks_[i].load(std::memory_order_relaxed);
}

long HorizontalWidths::compute(quint32 glyph) const
{
    return RoundHalfAway(double(face_.horizontalAdvance(glyph)) * scale_ * xScale_);
}

const std::int32_t* HorizontalWidths::fill(std::size_t block) const
{
    std::int32_t* widths = new std::int32_t[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        const long width = compute(quint32(block * kBlockSize + i));
        widths[i] = width > kUnfit && width <= INT32_MAX ? std::int32_t(width) : kUnfit;
    }
    const std::int32_t* expected = nullptr;
    // Another thread may have filled it meanwhile: its block is as good as ours.
    if (!blocks_[block].compare_exchange_strong(expected, widths, std::memory_order_acq_rel)) {
        delete[] widths;
        return expected;
    }
    return widths;
}
