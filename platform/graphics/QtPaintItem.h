#pragma once
// One QPainter drawing call as recorded by MetafilePaintDevice: the shape or
// text in the painter's coordinates, and the painter state that applied.
#include <QBrush>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <optional>

namespace kvplatform {

struct QtPaintItem {
    enum class Kind { Path, Text, Image } kind = Kind::Path;
    QPainterPath path;  // Path
    QPointF position;   // Text: baseline origin
    QString text;       // Text: what the glyphs spell
    QGlyphRun glyphs;   // Text: positioned from the baseline origin
    QImage image;       // Image, drawn into target from source
    QRectF target;
    QRectF source;
    QPen pen;
    QBrush brush;
    QTransform transform;              // painter coordinates -> picture pixels
    std::optional<QPainterPath> clip;  // in picture pixels
    qreal opacity = 1;
    bool antialiased = true;
};

}  // namespace kvplatform
