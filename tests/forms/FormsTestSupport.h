#pragma once
// Helpers of the forms tests: a page picture, ink measurement, and running
// code from inside an event loop (where modal loops and menus wait).
#include "kvprev/platform/graphics/Canvas.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <functional>

// Runs f once the event loop that is running next gets to it.
inline void RunSoon(std::function<void()> f, int delayMs = 0) { QTimer::singleShot(delayMs, std::move(f)); }

// Lets posted events (deferred frees, queued moves) run.
inline void Pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The box of the pixels darker than threshold.
inline QRect InkBounds(const QImage& image, int threshold = 128) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < threshold) box |= QRect(x, y, 1, 1);
    return box;
}

// An A4 page in page units (0.1 mm): a black block inset by a tenth on each
// side, and a line of text above it.
inline void MakeBlockPage(kvplatform::TMetafile& picture) {
    picture.SetMMWidth(21000);
    picture.SetMMHeight(29700);
    kvplatform::InfoDC reference(kvplatform::DeviceCaps::forPixels(2100, 2970, 254, 254));
    kvplatform::TMetafileCanvas canvas(&picture, &reference);
    // One logical unit is one page unit, as page pictures are recorded.
    kvplatform::SetMapMode(canvas.Handle(), kvplatform::MM_ANISOTROPIC);
    kvplatform::SetWindowExtEx(canvas.Handle(), 2100, 2970);
    kvplatform::SetViewportExtEx(canvas.Handle(), picture.Width(), picture.Height());
    canvas.Font().SetHeight(-60);
    canvas.TextOut(210, 100, QStringLiteral("見積書"));
    canvas.Brush().SetColor(kvplatform::clBlack);
    canvas.Pen().SetColor(kvplatform::clBlack);
    canvas.Rectangle(210, 297, 1890, 2673);
}
