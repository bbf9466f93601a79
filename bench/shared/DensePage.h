#pragma once
// The benchmarks' dense page: 300 text runs (every third one Japanese), 200
// hairlines, 25 rectangles and 25 ellipses on an A4 page in page units, drawn
// through the canvas and, for the baselines, with plain Qt from glyph runs
// shaped beforehand.
#include "kvprev/platform/graphics/Canvas.h"

#include <QGlyphRun>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;

namespace densepage {

constexpr int kPageW = 2100, kPageH = 2970;  // page units
constexpr int kRuns = 300;
constexpr int kFontHeight = 37;

// The text of run i on page (page 0 for a single page).
QString RunText(int i, int page = 0);
QPoint RunOrigin(int i);  // top-left corner of run i

// Draws the page on a canvas mapped in page units.
void Draw(kvplatform::TCanvas& c, int page = 0);
// Draws the page on a canvas mapped in page units, from texts made beforehand.
void Draw(kvplatform::TCanvas& c, const std::vector<QString>& texts);
std::vector<QString> Texts(int page = 0);

// The same page as pre-shaped glyph runs: the font's nominal glyphs placed at
// their rounded advances, as the canvas places them.
struct ShapedPage {
    std::vector<QGlyphRun> runs;  // positions are baseline origins in page units
};
ShapedPage Shape(const std::vector<QString>& texts);

// Draws a shaped page with QPainter in page units (the painter maps page
// units to the device); the same pens, caps and brushes as the canvas.
void DrawWithQt(QPainter& p, const ShapedPage& page);
// The same through QPainter::drawText, which shapes on every call.
void DrawTextWithQt(QPainter& p, const std::vector<QString>& texts);

// Pixels that are not white.
long long InkedPixels(const QImage& image);

}  // namespace densepage
