// Lines, shapes and regions of the EMF reader.
#include "kvprev/platform/pictures/EmfPlayback.h"
#include "kvprev/platform/pictures/EmfRecords.h"
#include "kvprev/platform/pictures/RoundRect.h"

namespace kvplatform {

namespace emf {

namespace {

// Where the ray from the box's centre through p meets the ellipse in the box.
POINT onEllipse(const RECT& box, POINT p) {
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    const double rx = std::abs(double(box.right) - box.left) / 2, ry = std::abs(double(box.bottom) - box.top) / 2;
    const double dx = p.x - cx, dy = p.y - cy;
    const double len = std::hypot(rx > 0 ? dx / rx : 0, ry > 0 ? dy / ry : 0);
    if (len == 0) return POINT{toLong(cx + rx), toLong(cy)};
    return POINT{toLong(cx + dx / len), toLong(cy + dy / len)};
}

}  // namespace

void EmfPlayer::shape(const std::function<void()>& figures) {
    const POINT old = dc_->state().pos;
    const bool bracket = !inPath_;
    if (bracket) BeginPath(dc_);
    figures();
    if (bracket) {
        EndPath(dc_);
        StrokeAndFillPath(dc_);
    }
    MoveToEx(dc_, old.x, old.y);
}

void EmfPlayer::polyPoly(Record& rec, bool small, bool polygon) {
    rec.rect();  // bounds
    const std::uint32_t lists = rec.u32();
    const std::uint32_t total = rec.u32();
    const std::vector<std::uint32_t> counts = rec.counts(lists);
    const std::vector<POINT> pts = rec.points(total, small);
    std::uint64_t sum = 0;
    for (std::uint32_t c : counts) sum += c;
    if (sum > pts.size()) fail("poly-polygon counts exceed its points");
    if (!polygon) {
        std::size_t at = 0;
        for (std::uint32_t c : counts) {
            Polyline(dc_, pts.data() + at, int(c));
            at += c;
        }
        return;
    }
    // One shape, so that the fill mode decides where the polygons make holes.
    shape([&] {
        std::size_t at = 0;
        for (std::uint32_t c : counts) {
            if (c > 0) {
                MoveToEx(dc_, pts[at].x, pts[at].y);
                for (std::uint32_t i = 1; i < c; ++i) LineTo(dc_, pts[at + i].x, pts[at + i].y);
                CloseFigure(dc_);
            }
            at += c;
        }
    });
}

void EmfPlayer::polyDraw(Record& rec, bool small) {
    rec.rect();  // bounds
    const std::uint32_t count = rec.u32();
    const std::vector<POINT> pts = rec.points(count, small);
    const auto types = rec.take(count);
    POINT figureStart = dc_->state().pos;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t kind = types[i] & ~kPointCloseFigure;
        if (kind == kPointMoveTo) {
            MoveToEx(dc_, pts[i].x, pts[i].y);
            figureStart = pts[i];
        } else if (kind == kPointLineTo) {
            LineTo(dc_, pts[i].x, pts[i].y);
        } else if (kind == kPointBezierTo && i + 2 < count) {
            PolyBezierTo(dc_, &pts[i], 3);
            i += 2;
        } else {
            continue;
        }
        if (types[i] & kPointCloseFigure) {
            if (inPath_)
                CloseFigure(dc_);
            else
                LineTo(dc_, figureStart.x, figureStart.y);
        }
    }
}

void EmfPlayer::arc(Record& rec, int kind) {
    const RECT box = rec.rect();
    POINT start = rec.point(), end = rec.point();
    if (clockwise_) std::swap(start, end);
    using ArcCall = BOOL (*)(HDC, int, int, int, int, int, int, int, int);
    const ArcCall calls[] = {Arc, Chord, Pie};
    calls[kind](dc_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}

void EmfPlayer::arcTo(Record& rec) {
    const RECT box = rec.rect();
    POINT start = rec.point(), end = rec.point();
    const POINT from = onEllipse(box, start), to = onEllipse(box, end);
    LineTo(dc_, from.x, from.y);
    if (clockwise_) std::swap(start, end);
    Arc(dc_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    MoveToEx(dc_, to.x, to.y);
}

void EmfPlayer::angleArc(Record& rec) {
    const POINT c = rec.point();
    const double radius = rec.u32();
    const double startAngle = rec.f32(), sweep = rec.f32();
    if (!std::isfinite(startAngle) || !std::isfinite(sweep) || radius > 1e7) return;
    const auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180;
        return POINT{toLong(c.x + radius * std::cos(a)), toLong(c.y - radius * std::sin(a))};
    };
    const POINT from = at(startAngle), to = at(startAngle + sweep);
    LineTo(dc_, from.x, from.y);
    const LONG l = toLong(c.x - radius), t = toLong(c.y - radius), r = toLong(c.x + radius), b = toLong(c.y + radius);
    if (std::abs(sweep) >= 360)
        Arc(dc_, l, t, r, b, from.x, from.y, from.x, from.y);
    else if (sweep > 0)
        Arc(dc_, l, t, r, b, from.x, from.y, to.x, to.y);
    else if (sweep < 0)
        Arc(dc_, l, t, r, b, to.x, to.y, from.x, from.y);
    MoveToEx(dc_, to.x, to.y);
}

void EmfPlayer::roundRect(Record& rec) {
    const RECT r = rec.rect();
    const SIZE corner = rec.size();
    shape([&] { AddRoundRectFigure(dc_, r, corner); });
}

void EmfPlayer::fillRegion(Record& rec, bool withCurrentBrush) {
    rec.rect();  // bounds
    const std::uint32_t size = rec.u32();
    HBRUSH brush = withCurrentBrush ? GetCurrentObject(dc_, OBJ_BRUSH) : objects_.get(rec.u32());
    const std::vector<RECT> rects = regionRects(rec.take(size), nullptr);
    if (!brush) return;
    for (const RECT& device : rects) {
        const RECT r = deviceToLogical(device);
        FillRect(dc_, &r, brush);
    }
}

}  // namespace emf

}  // namespace kvplatform
