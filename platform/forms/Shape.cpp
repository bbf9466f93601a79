#include "kvprev/platform/forms/Shape.h"

#include "kvprev/platform/component/Published.h"
#include "kvprev/platform/ui/Application.h"

#include <QPainter>

#include <algorithm>

namespace kvplatform {

namespace {

Qt::BrushStyle qtBrushStyle(TBrushStyle style) {
    switch (style) {
        case bsSolid: return Qt::SolidPattern;
        case bsClear: return Qt::NoBrush;
        case bsHorizontal: return Qt::HorPattern;
        case bsVertical: return Qt::VerPattern;
        case bsFDiagonal: return Qt::FDiagPattern;
        case bsBDiagonal: return Qt::BDiagPattern;
        case bsCross: return Qt::CrossPattern;
        case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

Qt::PenStyle qtPenStyle(TPenStyle style) {
    switch (style) {
        case psSolid:
        case psInsideFrame: return Qt::SolidLine;
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
    }
    return Qt::SolidLine;
}

}  // namespace

class TShape::View final : public QWidget {
public:
    explicit View(TShape* shape) : shape_(shape) {}
    void detach() { shape_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!shape_) return;
        QPainter painter(this);
        Application()->Guarded([&] { shape_->PaintTo(painter); });
    }

private:
    TShape* shape_;
};

const TEnumInfo& ShapeTypeInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TShapeType, KV_SHAPE_TYPES);
    return info;
}

const TClassInfo& TShape::StaticClassInfo() {
    using P = TPublished<TShape>;
    static const TClassInfo info = DeclareClass<TShape, TControl>(
        "TShape", {
                      P::Enum("Shape", ShapeTypeInfo(), &TShape::Shape, &TShape::SetShape).Default(stRectangle),
                  });
    return info;
}

TShape::TShape(TComponent* AOwner) : TControl(AOwner, new View(this)) {
    FPen.OnChange = [this] { Invalidate(); };
    FBrush.OnChange = [this] { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
    if (auto* view = static_cast<View*>(Widget())) view->detach();
}

void TShape::SetShape(TShapeType value) {
    FShape = value;
    Invalidate();
}

// Pixel-exact like the classic shape: a pen of width p draws inside the
// bounds, from p/2 in, and a width of 0 draws as 1.
void TShape::PaintTo(QPainter& painter) const {
    const int penWidth = FPen.Style() == psClear ? 0 : std::max(1, FPen.Width());
    int x = 0, y = 0, w = Width(), h = Height();
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        const int side = std::min(w, h);
        x = (w - side) / 2;
        y = (h - side) / 2;
        w = h = side;
    }
    if (w <= 0 || h <= 0) return;
    const QRect outer(x, y, w, h);
    const bool round = FShape == stRoundRect || FShape == stRoundSquare;
    const bool ellipse = FShape == stEllipse || FShape == stCircle;
    const int corner = std::min(w, h) / 4;
    painter.setRenderHint(QPainter::Antialiasing, ellipse || round);

    if (FBrush.Style() != bsClear) {
        QBrush brush(ToQColor(FBrush.Color()), qtBrushStyle(FBrush.Style()));
        const QRect inner = outer.adjusted(penWidth, penWidth, -penWidth, -penWidth);
        const QRect fillRect = penWidth > 0 ? inner : outer;
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        if (ellipse)
            painter.drawEllipse(
                QRectF(outer).adjusted(penWidth / 2.0, penWidth / 2.0, -penWidth / 2.0, -penWidth / 2.0));
        else if (round)
            painter.drawRoundedRect(QRectF(outer), corner, corner);
        else
            painter.fillRect(fillRect, brush);
    }
    if (penWidth == 0) return;
    const QColor color = ToQColor(FPen.Color());
    if (!ellipse && !round && qtPenStyle(FPen.Style()) == Qt::SolidLine) {
        // Solid frames as filled bands: no rounding, exact pixels.
        painter.fillRect(QRect(x, y, w, penWidth), color);
        painter.fillRect(QRect(x, y + h - penWidth, w, penWidth), color);
        painter.fillRect(QRect(x, y, penWidth, h), color);
        painter.fillRect(QRect(x + w - penWidth, y, penWidth, h), color);
        return;
    }
    QPen pen(color, penWidth, qtPenStyle(FPen.Style()));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF line = QRectF(outer).adjusted(penWidth / 2.0, penWidth / 2.0, -penWidth / 2.0, -penWidth / 2.0);
    if (ellipse)
        painter.drawEllipse(line);
    else if (round)
        painter.drawRoundedRect(line, corner, corner);
    else
        painter.drawRect(line);
}

}  // namespace kvplatform
