#pragma once
// Pair kerning of a face as character pairs in design units.
#include "kvprev/platform/base/GdiTypes.h"

#include <cstdint>
#include <vector>

struct hb_face_t;
struct hb_font_t;
namespace kvplatform {

// Pairs from the 'kern' table (what GDI reports), or, for a face without one,
// the horizontal GPOS kerning between printable ASCII characters. Sorted by
// (wFirst, wSecond), amounts in design units, zero amounts left out.
// bmpGlyphs: the face's cmap for U+0000..U+FFFF.
std::vector<KERNINGPAIR> ReadKerningPairs(hb_face_t* face, hb_font_t* font,
                                          const std::vector<std::uint16_t>& bmpGlyphs);

}  // namespace kvplatform
