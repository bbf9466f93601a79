#pragma once
// How a character sits in a vertical (top-to-bottom) line, after the Unicode
// Vertical_Orientation property.
namespace kvplatform {

enum class VerticalOrientation {
    Upright,             // U: stands upright (kanji, kana)
    TransformedUpright,  // Tu: a vertical glyph form if the font has one, else upright
    TransformedRotated,  // Tr: a vertical glyph form if the font has one, else turned
    Rotated,             // R: turned with the line (Latin letters, digits)
};

VerticalOrientation VerticalOrientationOf(char32_t c);

}  // namespace kvplatform
