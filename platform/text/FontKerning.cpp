#include "kvprev/platform/text/FontKerning.h"

#include "kvprev/platform/text/HarfBuzzHandles.h"
#include "kvprev/platform/text/SfntTable.h"

#include <hb-ot.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace kvplatform {

namespace {

struct GlyphPairAmount {
    std::uint16_t left;
    std::uint16_t right;
    int amount;
};

// Horizontal format-0 subtables of a version-0 'kern' table (the Microsoft
// layout; GDI reads no other).
std::vector<GlyphPairAmount> ReadKernTable(hb_face_t* face) {
    std::vector<GlyphPairAmount> pairs;
    const SfntTable kern(face, HB_TAG('k', 'e', 'r', 'n'));
    if (kern.size() < 4 || kern.u16(0) != 0) return pairs;
    const unsigned tables = kern.u16(2);
    std::size_t offset = 4;
    for (unsigned t = 0; t < tables && kern.has(offset, 6); ++t) {
        const unsigned length = kern.u16(offset + 2);
        const unsigned coverage = kern.u16(offset + 4);
        const unsigned format = coverage >> 8;
        const bool horizontal = coverage & 1;
        const bool minimum = coverage & 2;
        const bool crossStream = coverage & 4;
        if (format != 0) {
            if (length < 6) break;  // cannot step over it
            offset += length;
            continue;
        }
        // The 16-bit length overflows in large tables: step by the pair count instead.
        const std::size_t count = kern.u16(offset + 6);
        const std::size_t first = offset + 14;
        const std::size_t available = kern.has(first, 0) ? (kern.size() - first) / 6 : 0;
        const std::size_t n = std::min(count, available);
        if (horizontal && !minimum && !crossStream) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t at = first + 6 * i;
                if (const int amount = kern.s16(at + 4)) pairs.push_back({kern.u16(at), kern.u16(at + 2), amount});
            }
        }
        offset = first + 6 * n;
    }
    return pairs;
}

// Shaping a pair with and without the 'kern' feature measures what GPOS does
// to it. Kept to printable ASCII: all pairs of a large face would take minutes.
std::vector<GlyphPairAmount> MeasureGposKerning(hb_face_t* face, hb_font_t* font,
                                                const std::vector<std::uint16_t>& bmpGlyphs) {
    std::vector<GlyphPairAmount> pairs;
    hb_tag_t kernFeature[] = {HB_TAG('k', 'e', 'r', 'n'), HB_TAG_NONE};
    HbSet lookups(hb_set_create());
    hb_ot_layout_collect_lookups(face, HB_OT_TAG_GPOS, nullptr, nullptr, kernFeature, lookups.get());
    if (hb_set_is_empty(lookups.get())) return pairs;
    HbSet inputs(hb_set_create());
    for (hb_codepoint_t l = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &l);)
        hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GPOS, l, nullptr, inputs.get(), nullptr, nullptr);

    const hb_feature_t plain[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_feature_t kerned[std::size(plain)];
    std::copy(std::begin(plain), std::end(plain), kerned);
    kerned[0].value = 1;

    HbBuffer buffer(hb_buffer_create());
    auto pairAdvance = [&](char16_t a, char16_t b, const hb_feature_t* features) -> std::pair<bool, int> {
        hb_buffer_clear_contents(buffer.get());
        const uint16_t text[2] = {a, b};
        hb_buffer_add_utf16(buffer.get(), text, 2, 0, 2);
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(font, buffer.get(), features, std::size(plain));
        unsigned length = 0;
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &length);
        if (length != 2) return {false, 0};
        return {true, pos[0].x_advance + pos[1].x_advance};
    };

    for (char16_t a = 0x21; a < 0x7F; ++a) {
        if (!bmpGlyphs[a] || !hb_set_has(inputs.get(), bmpGlyphs[a])) continue;
        for (char16_t b = 0x21; b < 0x7F; ++b) {
            if (!bmpGlyphs[b]) continue;
            const auto [okPlain, without] = pairAdvance(a, b, plain);
            const auto [okKerned, with] = pairAdvance(a, b, kerned);
            if (okPlain && okKerned && with != without) pairs.push_back({bmpGlyphs[a], bmpGlyphs[b], with - without});
        }
    }
    return pairs;
}

}  // namespace

std::vector<KERNINGPAIR> ReadKerningPairs(hb_face_t* face, hb_font_t* font,
                                          const std::vector<std::uint16_t>& bmpGlyphs) {
    const HbBlob kernTable(hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n')));
    const bool hasKernTable = hb_blob_get_length(kernTable.get()) > 0;
    std::vector<GlyphPairAmount> glyphPairs;
    if (hasKernTable)
        glyphPairs = ReadKernTable(face);
    else
        glyphPairs = MeasureGposKerning(face, font, bmpGlyphs);
    std::vector<KERNINGPAIR> pairs;
    if (glyphPairs.empty()) return pairs;

    // Every character that a glyph of a pair stands for gets the pair.
    std::vector<std::pair<std::uint16_t, char16_t>> charsOfGlyph;
    for (std::size_t c = 0; c < bmpGlyphs.size() && c < 0x10000; ++c) {
        if (bmpGlyphs[c]) charsOfGlyph.emplace_back(bmpGlyphs[c], static_cast<char16_t>(c));
    }
    std::sort(charsOfGlyph.begin(), charsOfGlyph.end());
    auto charsOf = [&](std::uint16_t glyph) {
        return std::equal_range(charsOfGlyph.begin(), charsOfGlyph.end(), std::make_pair(glyph, char16_t(0)),
                                [](const auto& x, const auto& y) { return x.first < y.first; });
    };
    for (const GlyphPairAmount& gp : glyphPairs) {
        const auto lefts = charsOf(gp.left);
        const auto rights = charsOf(gp.right);
        for (auto l = lefts.first; l != lefts.second; ++l) {
            for (auto r = rights.first; r != rights.second; ++r) pairs.push_back({l->second, r->second, gp.amount});
        }
    }
    // Repeated pairs (several subtables) add up.
    std::sort(pairs.begin(), pairs.end(), [](const KERNINGPAIR& x, const KERNINGPAIR& y) {
        return std::tie(x.wFirst, x.wSecond) < std::tie(y.wFirst, y.wSecond);
    });
    std::vector<KERNINGPAIR> merged;
    merged.reserve(pairs.size());
    for (const KERNINGPAIR& p : pairs) {
        if (!merged.empty() && merged.back().wFirst == p.wFirst && merged.back().wSecond == p.wSecond)
            merged.back().iKernAmount += p.iKernAmount;
        else
            merged.push_back(p);
    }
    std::erase_if(merged, [](const KERNINGPAIR& p) { return p.iKernAmount == 0; });
    return merged;
}

}  // namespace kvplatform
