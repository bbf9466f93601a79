#pragma once
// Plays a vector picture onto any Qt paint device (a widget, an image, an
// SVG generator) through one device context over the painter: the picture
// stays vectors down to the device, so it is sharp at every size.
#include "kvprev/platform/graphics/Metafile.h"

#include <QRect>
#include <QSize>

class QPainter;
namespace kvplatform {

// Plays picture stretched into target (device-independent pixels of the painter).
void PaintPicture(QPainter& painter, const TMetafile& picture, const QRect& target);

// The picture's size in pixels at dpi, from its frame in 0.01 mm (or its
// reference pixels when it has no frame size); no side beyond maxSide.
QSize PictureSizeAt(const TMetafile& picture, int dpi, int maxSide = 4096);

}  // namespace kvplatform
