#pragma once
// Text for an SVG target as text elements, not glyph outlines, so that the
// SVG keeps its words (searchable, selectable, editable).
#include <QColor>
#include <QStringView>
#include <QTransform>

class QPainter;
namespace kvplatform {
struct TextLayout;

// True when the painter draws into an SVG and the line could go as text
// (one run of the characters' own glyphs, upright, no synthetic bold, no
// underline or strike-out); false leaves the
// line to the caller.
bool DrawLayoutAsSvgText(QPainter& painter, const TextLayout& layout, QStringView text, const QTransform& lineToDevice,
                         const QColor& color);

}  // namespace kvplatform
