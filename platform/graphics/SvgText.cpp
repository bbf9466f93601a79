#include "kvprev/platform/graphics/SvgText.h"

#include "kvprev/platform/text/ScaledFont.h"

#include <QFont>
#include <QPaintEngine>
#include <QPainter>

namespace kvplatform {

namespace {
// Fonts go at a whole pixel size, scaled to the run's exact one.
constexpr int kFontPixels = 100;
}  // namespace

bool DrawLayoutAsSvgText(QPainter& painter, const TextLayout& layout, QStringView text, const QTransform& lineToDevice,
                         const QColor& color) {
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::SVG) return false;
    if (layout.runs.size() != 1 || layout.emboldenOffset > 0 || layout.underline || layout.strikeOut) return false;
    const PlacedGlyphs& run = layout.runs.front();
    if (run.glyphs.size() != text.size() || run.positions.size() != text.size() || !run.font.isValid()) return false;
    // Only glyphs the characters map to as they stand: substituted forms
    // (vertical writing, ligatures) and turned or slanted runs stay outlines.
    if (run.toLine.isRotating() || run.font.glyphIndexesForString(text.toString()) != run.glyphs) return false;
    const double scale = run.font.pixelSize() / kFontPixels;
    if (scale <= 0) return false;
    QFont font(run.font.familyName());
    font.setPixelSize(kFontPixels);
    font.setWeight(QFont::Weight(run.font.weight()));
    font.setStyle(run.font.style());
    font.setKerning(false);
    QTransform t = QTransform::fromScale(scale, scale) * run.toLine * lineToDevice;
    painter.setTransform(t);
    painter.setFont(font);
    painter.setPen(color);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Each character at its own place: the layout's spacing (justified or
    // fitted text) survives.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) continue;
        painter.drawText(run.positions[i] / scale, QString(text[i]));
    }
    return true;
}

}  // namespace kvplatform
