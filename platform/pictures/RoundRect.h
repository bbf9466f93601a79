#pragma once
// A rounded rectangle as a path figure (four lines and four quarter
// ellipses), for the metafile readers: the device context has no rounded
// rectangle of its own. Corner is the ellipse's full width and height.
#include "kvprev/platform/graphics/DeviceContext.h"

namespace kvplatform {

void AddRoundRectFigure(HDC dc, const RECT& rect, SIZE corner);

}  // namespace kvplatform
