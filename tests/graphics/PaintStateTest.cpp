// What a painting context hands to the painter: a clip rectangle on every
// drawing (Qt's fast antialiased lines need one), and clip, pen and brush
// only when they change, since a PDF writes every change into the page.
#include "kvprev/platform/graphics/Canvas.h"
#include "kvprev/platform/graphics/PaintDC.h"

#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// A paint engine that counts the state changes it is told of and the
// drawings it gets, and whether each drawing came with a clip.
class CountingEngine final : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(AllFeatures) {}
    int clips = 0, pens = 0, brushes = 0, drawings = 0, unclipped = 0;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) ++clips;
        if (f & DirtyPen) ++pens;
        if (f & DirtyBrush) ++brushes;
    }
    void drawPath(const QPainterPath&) override { drew(); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { drew(); }
    void drawLines(const QLineF*, int) override { drew(); }
    void drawRects(const QRectF*, int) override { drew(); }
    void drawEllipse(const QRectF&) override { drew(); }
    void drawTextItem(const QPointF&, const QTextItem&) override { drew(); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { drew(); }

private:
    void drew() {
        ++drawings;
        if (!painter()->hasClipping()) ++unclipped;
    }
};

class CountingDevice final : public QPaintDevice {
public:
    CountingEngine engine;
    QPaintEngine* paintEngine() const override { return const_cast<CountingEngine*>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 2100;
            case PdmHeight: return 2970;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 254;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
            case PdmDepth: return 32;
            case PdmNumColors: return 0;
            case PdmWidthMM: return 210;
            case PdmHeightMM: return 297;
        }
        return 0;
    }
};

// Ruled lines with text on them, as a form page has.
void drawRuledPage(TCanvas& c) {
    c.Font().SetName(QStringLiteral("ＭＳ ゴシック"));
    c.Font().SetHeight(-40);
    c.Brush().SetStyle(bsClear);
    for (int i = 0; i < 50; ++i) {
        c.TextOut(100, 100 + i * 50, QStringLiteral("行 %1").arg(i));
        c.MoveTo(100, 140 + i * 50);
        c.LineTo(2000, 140 + i * 50);
    }
}

TEST(PaintState, ClipIsAlwaysSetAndStateOnlyOnChange) {
    CountingDevice device;
    {
        QPainter painter(&device);
        PaintDC dc(&painter, DeviceCaps::forPixels(2100, 2970, 254, 254));
        TCanvas canvas;
        canvas.SetHandle(&dc);
        drawRuledPage(canvas);
        canvas.SetHandle(nullptr);
    }
    const CountingEngine& e = device.engine;
    EXPECT_GE(e.drawings, 100);
    EXPECT_EQ(e.unclipped, 0);
    EXPECT_LE(e.clips, 2);  // the device's, and none per drawing
    EXPECT_LE(e.pens, 4);   // text and lines share one black pen
    EXPECT_LE(e.brushes, 4);
}

TEST(PaintState, AClipChangeReachesThePainterOnce) {
    CountingDevice device;
    {
        QPainter painter(&device);
        PaintDC dc(&painter, DeviceCaps::forPixels(2100, 2970, 254, 254));
        TCanvas canvas;
        canvas.SetHandle(&dc);
        IntersectClipRect(&dc, 0, 0, 1000, 1000);
        drawRuledPage(canvas);
        canvas.SetHandle(nullptr);
    }
    EXPECT_EQ(device.engine.unclipped, 0);
    EXPECT_LE(device.engine.clips, 2);
}

// A caller's clip on the painter stays in force, and is given back afterwards.
TEST(PaintState, ThePaintersOwnClipIsKept) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const RECT all{0, 0, 200, 200};
    {
        PaintDC dc(&painter, DeviceCaps::forPixels(200, 200));
        FillRect(&dc, &all, GetStockObject(BLACK_BRUSH));
    }
    EXPECT_FALSE(painter.hasClipping());
    painter.setClipRect(0, 0, 100, 100);
    {
        PaintDC dc(&painter, DeviceCaps::forPixels(200, 200));
        FillRect(&dc, &all, GetStockObject(WHITE_BRUSH));
    }
    EXPECT_TRUE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 150), qRgb(0, 0, 0));
}

}  // namespace
