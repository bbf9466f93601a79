#include "kvprev/platform/text/VerticalOrientation.h"

#include <unicode/uchar.h>

namespace kvplatform {

VerticalOrientation VerticalOrientationOf(char32_t c) {
    // Half-width forms (katakana, hangul, signs) lie turned with the line as
    // other half-width text does on a Japanese desktop, though Unicode marks
    // most of them upright.
    if (c >= 0xFF61 && c <= 0xFFDC) return VerticalOrientation::Rotated;
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
        case U_VO_UPRIGHT: return VerticalOrientation::Upright;
        case U_VO_TRANSFORMED_UPRIGHT: return VerticalOrientation::TransformedUpright;
        case U_VO_TRANSFORMED_ROTATED: return VerticalOrientation::TransformedRotated;
        default: return VerticalOrientation::Rotated;
    }
}

}  // namespace kvplatform
