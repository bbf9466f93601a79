#include "kvprev/platform/pictures/RoundRect.h"

#include "kvprev/platform/graphics/Gdi.h"

#include <algorithm>
#include <cmath>

namespace kvplatform {

namespace {
LONG toLong(double v) { return LONG(std::clamp(std::round(v), -2147483648.0, 2147483647.0)); }
}  // namespace

void AddRoundRectFigure(HDC dc, const RECT& r, SIZE corner) {
    const double left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const double top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
    const double rx = std::min(std::abs(double(corner.cx)) / 2, (right - left) / 2);
    const double ry = std::min(std::abs(double(corner.cy)) / 2, (bottom - top) / 2);
    constexpr double k = 0.5522847498;  // control distance of a quarter circle
    const auto p = [](double x, double y) { return POINT{toLong(x), toLong(y)}; };
    MoveToEx(dc, toLong(left + rx), toLong(top));
    LineTo(dc, toLong(right - rx), toLong(top));
    const POINT c1[] = {p(right - rx + k * rx, top), p(right, top + ry - k * ry), p(right, top + ry)};
    PolyBezierTo(dc, c1, 3);
    LineTo(dc, toLong(right), toLong(bottom - ry));
    const POINT c2[] = {p(right, bottom - ry + k * ry), p(right - rx + k * rx, bottom), p(right - rx, bottom)};
    PolyBezierTo(dc, c2, 3);
    LineTo(dc, toLong(left + rx), toLong(bottom));
    const POINT c3[] = {p(left + rx - k * rx, bottom), p(left, bottom - ry + k * ry), p(left, bottom - ry)};
    PolyBezierTo(dc, c3, 3);
    LineTo(dc, toLong(left), toLong(top + ry));
    const POINT c4[] = {p(left, top + ry - k * ry), p(left + rx - k * rx, top), p(left + rx, top)};
    PolyBezierTo(dc, c4, 3);
    CloseFigure(dc);
}

}  // namespace kvplatform
