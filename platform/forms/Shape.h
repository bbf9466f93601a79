#pragma once
// TShape: a rectangle (or square, rounded rectangle, ellipse, circle) drawn
// with a pen and a brush, as frames and shadows are made. The outline lies
// inside the bounds: a one-pixel pen covers the first and the last column
// and row.
#include "kvprev/platform/forms/Control.h"

#define KV_SHAPE_TYPES(X) X(stRectangle) X(stSquare) X(stRoundRect) X(stRoundSquare) X(stEllipse) X(stCircle)
namespace kvplatform {

enum TShapeType { KV_SHAPE_TYPES(KV_ENUM_IDENT) };

class TShape : public TControl {
    KV_CLASS(TShape)
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType value);
    // Changes to the pen and brush repaint the shape.
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }

    // Draws the shape as the control shows it (used by its widget).
    void PaintTo(QPainter& painter) const;

protected:
    bool IsGraphicControl() const override { return true; }

private:
    class View;
    TShapeType FShape = stRectangle;
    TPen FPen;
    TBrush FBrush;
};

const TEnumInfo& ShapeTypeInfo();

}  // namespace kvplatform
