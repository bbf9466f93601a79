#include "kvprev/platform/graphics/PicturePaint.h"

#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/PaintDC.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kvplatform {

void PaintPicture(QPainter& painter, const TMetafile& picture, const QRect& target) {
    if (picture.Empty() || target.isEmpty() || !painter.isActive()) return;
    QPaintDevice* device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 96, dpiY = device ? device->logicalDpiY() : 96;
    const int w = device ? device->width() : target.right() + 1, h = device ? device->height() : target.bottom() + 1;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    {
        PaintDC dc(&painter, DeviceCaps::forPixels(w, h, dpiX, dpiY));
        const RECT rect{target.left(), target.top(), target.left() + target.width(), target.top() + target.height()};
        PlayEnhMetaFile(&dc, picture.Handle(), &rect);
    }
    painter.restore();
}

QSize PictureSizeAt(const TMetafile& picture, int dpi, int maxSide) {
    if (picture.Empty()) return {};
    double w = picture.MMWidth() / 2540.0 * dpi, h = picture.MMHeight() / 2540.0 * dpi;
    if (w <= 0 || h <= 0) {
        w = picture.Width();
        h = picture.Height();
    }
    if (w <= 0 || h <= 0) return {};
    const double scale = std::min(1.0, maxSide / std::max(w, h));
    return QSize(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
}

}  // namespace kvplatform
