// Line layout: glyphs and their positions for one line of text, as GDI's
// text output places them (nominal glyphs, no kerning, no ligatures).
#include "kvprev/platform/text/ScaledFont.h"

#include "kvprev/platform/text/FontFace.h"

#include <cmath>
#include <optional>

namespace kvplatform {

namespace {

constexpr double kSyntheticItalicSlant = 0.2126;     // about 12 degrees, as FreeType slants
constexpr double kSyntheticBoldShift = 1.0 / 24;     // of the em
constexpr double kFallbackLineThickness = 1.0 / 20;  // of the em, for faces that give none

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Line space before the lfWidth scale -> line space: the horizontal scale and,
// for a synthetic italic, a shear that leans the line about its baseline.
QTransform LineTransform(double xScale, double slant, double baseline) {
    return QTransform(xScale, 0, -xScale * slant, 1, xScale * slant * baseline, 0);
}

}  // namespace

// Separate loops for horizontal and vertical fonts: without the calls that
// vertical glyphs need, the horizontal loop keeps its values in registers.
template <bool Vertical>
double ScaledFont::placeGlyphs(QStringView text, const int* dx, quint32*& flatGlyphOut, QPointF*& flatPositionOut,
                               quint32*& uprightGlyphOut, QPointF*& uprightPositionOut) const {
    quint32* flatGlyph = flatGlyphOut;
    QPointF* flatPosition = flatPositionOut;
    quint32* uprightGlyph = uprightGlyphOut;
    QPointF* uprightPosition = uprightPositionOut;
    const double ascent = tm_.tmAscent;
    // Across a vertical line, upright glyphs are centred in the cell.
    const double cellCentre = tm_.tmHeight / 2.0;
    const bool narrowed = xScale_ != 1;  // dividing by 1 changes nothing
    auto choose = [this](char32_t c) {
        if constexpr (Vertical)
            return chooseVerticalGlyph(c);
        else
            return GlyphChoice{face_->glyphIndex(c), false};
    };

    double pen = 0;  // along the line, logical units
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        qsizetype units = 1;
        GlyphChoice g;  // a lone surrogate is no character: the missing-glyph box
        if (IsHighSurrogate(unit) && i + 1 < n && IsLowSurrogate(text[i + 1].unicode())) {
            g = choose(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            units = 2;
        } else if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
            g = choose(unit);
        }
        const double advance = dx ? double(dx[i]) + (units == 2 ? dx[i + 1] : 0) : roundedAdvance(g);
        const double along = narrowed ? pen / xScale_ : pen;  // run space has the lfWidth scale still to come
        if (Vertical && g.upright) {
            int originX = 0;
            int originY = 0;
            face_->verticalOrigin(g.glyph, &originX, &originY);
            // Run (a, b) lands on line (b, -a): the glyph's top centre (its
            // vertical origin) sits on the pen position at the cell's centre.
            *uprightGlyph++ = g.glyph;
            *uprightPosition++ = QPointF(-(cellCentre + originX * scale_), along + originY * scale_);
        } else {
            *flatGlyph++ = g.glyph;
            *flatPosition++ = QPointF(along, ascent);
        }
        pen += advance;
        i += units - 1;
    }
    flatGlyphOut = flatGlyph;
    flatPositionOut = flatPosition;
    uprightGlyphOut = uprightGlyph;
    uprightPositionOut = uprightPosition;
    return pen;
}

TextLayout ScaledFont::layout(QStringView text, const int* dx) const {
    TextLayout out;
    const FaceMetrics m = face_ ? face_->metrics() : FaceMetrics{};
    const double ascent = tm_.tmAscent;
    out.underline = lf_.lfUnderline != 0;
    out.strikeOut = lf_.lfStrikeOut != 0;
    const double fallbackThickness = em_ * kFallbackLineThickness;
    out.lineThickness = m.underlineThickness > 0 ? m.underlineThickness * scale_ : fallbackThickness;
    out.strikeOutThickness = m.strikeoutSize > 0 ? m.strikeoutSize * scale_ : fallbackThickness;
    // The tables give the top edge of each stroke; the layout gives its centre.
    out.underlineY = ascent - m.underlinePosition * scale_ + out.lineThickness / 2;
    out.strikeOutY = ascent - m.strikeoutPosition * scale_ + out.strikeOutThickness / 2;
    out.emboldenOffset = synthBold_ ? em_ * kSyntheticBoldShift : 0;
    if (!face_ || text.isEmpty()) return out;

    const QTransform line = LineTransform(xScale_, synthItalic_ ? kSyntheticItalicSlant : 0, ascent);
    const QRawFont raw = face_->rawFont(em_);
    const qsizetype n = text.size();
    // Filled through pointers and cut to length at the end: appending checks
    // capacity and sharing for every glyph.
    PlacedGlyphs flat{raw, QVector<quint32>(n), QVector<QPointF>(n), line};
    quint32* flatGlyph = flat.glyphs.data();
    QPointF* flatPosition = flat.positions.data();
    // Upright glyphs of a vertical line are turned a quarter counter-clockwise,
    // so that they stand upright once the caller turns the line to run downward.
    // They come from the face's vertical copy, so that a PDF maps vertical forms to their characters.
    std::optional<PlacedGlyphs> upright;  // a QRawFont made for nothing would cost an allocation
    if (vertical_) {
        const QRawFont uprightRaw = face_->verticalRawFont(em_);
        upright = PlacedGlyphs{uprightRaw.isValid() ? uprightRaw : raw, QVector<quint32>(n), QVector<QPointF>(n),
                               QTransform().rotate(-90) * line};
    }
    quint32* uprightGlyph = upright ? upright->glyphs.data() : nullptr;
    QPointF* uprightPosition = upright ? upright->positions.data() : nullptr;
    const double pen = vertical_ ? placeGlyphs<true>(text, dx, flatGlyph, flatPosition, uprightGlyph, uprightPosition)
                                 : placeGlyphs<false>(text, dx, flatGlyph, flatPosition, uprightGlyph, uprightPosition);
    out.advance = pen;
    flat.glyphs.resize(flatGlyph - flat.glyphs.constData());
    flat.positions.resize(flat.glyphs.size());
    if (!flat.glyphs.isEmpty()) out.runs.push_back(std::move(flat));
    if (upright && uprightGlyph != upright->glyphs.constData()) {
        upright->glyphs.resize(uprightGlyph - upright->glyphs.constData());
        upright->positions.resize(upright->glyphs.size());
        out.runs.push_back(std::move(*upright));
    }
    return out;
}

}  // namespace kvplatform
