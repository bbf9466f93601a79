#pragma once
// A device context that draws with a QPainter: on a QImage for the screen, on a
// QPdfWriter for PDF. Coordinates stay vectors all the way: the painter gets
// the logical-to-device transform, not rounded device pixels.
#include "platform/graphics/DeviceContext.h"

class QPainter;
struct TextLayout;
struct QtPaintItem;

class PaintDC final : public DeviceContext {
public:
    // The painter must outlive the context; its own transform is the device space.
    PaintDC(QPainter* painter, const DeviceCaps& caps);

protected:
    void output(const DrawOp& op) override;

private:
    void preparePainter(bool usePen, bool useBrush);
    void applyClip();
    void drawText(const OpExtTextOut& op);
    void drawLayout(const TextLayout& layout, const QTransform& lineToDevice);
    void drawImage(const OpStretchDIBits& op);
    void fillWith(const LOGBRUSH& brush, const QRectF& rect);
    void strokePath(bool fill, bool stroke);
    void drawQtItem(const QtPaintItem& item);

    QPainter* painter_;
    QTransform base_;  // the painter's transform when the context was made
};
