#include "platform/pictures/EmfPlayer.h"

#include "platform/graphics/Gdi.h"
#include "platform/pictures/ByteReader.h"
#include "platform/pictures/DibDecode.h"
#include "platform/pictures/EmfRecords.h"
#include "platform/pictures/PictureLimits.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kFormat = "EMF";

[[noreturn]] void fail(const std::string& why) { throw EInvalidGraphic("EMF " + why); }

// One record: its fields are read in order after the type and size.
class Record {
public:
    Record(std::uint32_t type, std::span<const std::uint8_t> bytes) : type_(type), bytes_(bytes), r_(bytes, kFormat)
    {
        r_.seek(8);
    }

    std::uint32_t type() const { return type_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t remaining() const { return r_.remaining(); }
    std::size_t pos() const { return r_.pos(); }
    void seek(std::size_t pos) { r_.seek(pos); }

    std::uint32_t u32() { return r_.u32(); }
    std::int32_t i32() { return r_.i32(); }
    std::int16_t i16() { return std::int16_t(r_.u16()); }
    std::uint8_t u8() { return r_.u8(); }
    float f32() { return std::bit_cast<float>(r_.u32()); }
    void skip(std::size_t n) { r_.skip(n); }
    std::span<const std::uint8_t> take(std::size_t n) { return r_.take(n); }

    POINT point() { return POINT{i32(), i32()}; }
    POINT point16()
    {
        const LONG x = i16();
        return POINT{x, i16()};
    }
    SIZE size() { return SIZE{i32(), i32()}; }
    RECT rect()
    {
        RECT out;
        out.left = i32();
        out.top = i32();
        out.right = i32();
        out.bottom = i32();
        return out;
    }
    XFORM xform()
    {
        XFORM x;
        x.eM11 = f32();
        x.eM12 = f32();
        x.eM21 = f32();
        x.eM22 = f32();
        x.eDx = f32();
        x.eDy = f32();
        return x;
    }
    TColor color() { return TColor(u32() & 0x00FFFFFF); }

    // count points of 32 or 16 bits each; the count is checked against the
    // record before anything is allocated.
    std::vector<POINT> points(std::uint32_t count, bool small)
    {
        if (std::uint64_t(count) * (small ? 4 : 8) > remaining())
            r_.truncated();
        std::vector<POINT> out(count);
        for (POINT& p : out)
            p = small ? point16() : point();
        return out;
    }
    std::vector<std::uint32_t> counts(std::uint32_t count)
    {
        if (std::uint64_t(count) * 4 > remaining())
            r_.truncated();
        std::vector<std::uint32_t> out(count);
        for (std::uint32_t& c : out)
            c = u32();
        return out;
    }
    // A part of the record given by an offset from its start and a length.
    std::span<const std::uint8_t> part(std::uint32_t offset, std::uint64_t length) const
    {
        if (offset > bytes_.size() || length > bytes_.size() - offset)
            r_.truncated();
        return bytes_.subspan(offset, std::size_t(length));
    }

private:
    std::uint32_t type_;
    std::span<const std::uint8_t> bytes_;
    ByteReader r_;
};

bool finite(const XFORM& x)
{
    for (float v : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy})
        if (!std::isfinite(v))
            return false;
    return x.eM11 * x.eM22 - x.eM12 * x.eM21 != 0;
}

// Where the ray from the box's centre through p meets the ellipse in the box.
// Coordinates computed from a record's values, kept within 32 bits.
LONG toLong(double v) { return LONG(std::clamp(std::round(v), -2147483648.0, 2147483647.0)); }

POINT onEllipse(const RECT& box, POINT p)
{
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    const double rx = std::abs(double(box.right) - box.left) / 2, ry = std::abs(double(box.bottom) - box.top) / 2;
    const double dx = p.x - cx, dy = p.y - cy;
    const double len = std::hypot(rx > 0 ? dx / rx : 0, ry > 0 ? dy / ry : 0);
    if (len == 0)
        return POINT{toLong(cx + rx), toLong(cy)};
    return POINT{toLong(cx + dx / len), toLong(cy + dy / len)};
}

// The objects the records create, by their index. Every object is deleted
// when the table goes, also when playback fails.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t size) : objects_(std::max<std::size_t>(size, 1), nullptr) {}
    ~ObjectTable()
    {
        for (HGDIOBJ obj : objects_)
            if (obj)
                DeleteObject(obj);
    }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // Index 0 stands for the picture itself and is never an object.
    bool valid(std::uint32_t index) const { return index > 0 && index < objects_.size(); }
    void put(std::uint32_t index, HGDIOBJ obj)
    {
        if (!valid(index)) {
            if (obj)
                DeleteObject(obj);
            return;
        }
        remove(index);
        objects_[index] = obj;
    }
    void remove(std::uint32_t index)
    {
        if (valid(index) && objects_[index]) {
            DeleteObject(objects_[index]);
            objects_[index] = nullptr;
        }
    }
    HGDIOBJ get(std::uint32_t index) const { return valid(index) ? objects_[index] : nullptr; }

private:
    std::vector<HGDIOBJ> objects_;
};

class EmfPlayer {
public:
    EmfPlayer(HDC dc, std::size_t handles) : dc_(dc), objects_(handles) {}

    void play(Record& rec);

private:
    // ---- state
    void restoreDC(int saved);
    void extSelectClipRegion(Record& rec);
    std::vector<RECT> regionRects(std::span<const std::uint8_t> data, RECT* bound);
    RECT deviceToLogical(const RECT& device);
    // ---- objects
    void selectObject(std::uint32_t index);
    void createFont(Record& rec);
    void createExtPen(Record& rec);
    void createPatternBrush(Record& rec);
    // ---- drawing
    void polyPoly(Record& rec, bool small, bool polygon);
    void polyDraw(Record& rec, bool small);
    void arc(Record& rec, int kind);
    void arcTo(Record& rec);
    void angleArc(Record& rec);
    void roundRect(Record& rec);
    void fillRegion(Record& rec, bool withCurrentBrush);
    // Adds figures to the open path, or fills and strokes them as one shape
    // when no path is open; the current position is kept.
    void shape(const std::function<void()>& figures);
    // ---- text and bitmaps
    void textOut(Record& rec, bool wide);
    void emrText(Record& rec, bool wide);
    void smallTextOut(Record& rec);
    void bitmap(Record& rec);
    QImage recordImage(Record& rec, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                       std::uint32_t cbBits, std::uint32_t usage, bool premultipliedAlpha = false);

    HDC dc_;
    ObjectTable objects_;
    int saveDepth_ = 0;  // the picture's own SaveDC levels
    bool inPath_ = false;
    bool clockwise_ = false;
    std::size_t imageBytes_ = 0;
};

void EmfPlayer::play(Record& rec)
{
    switch (rec.type()) {
    // ---- mapping and state
    case EMR_SETMAPMODE: SetMapMode(dc_, int(rec.u32())); break;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: {
        const SIZE s = rec.size();
        if (s.cx == 0 || s.cy == 0)  // refused, as a device context refuses it
            break;
        if (rec.type() == EMR_SETWINDOWEXTEX)
            SetWindowExtEx(dc_, s.cx, s.cy);
        else
            SetViewportExtEx(dc_, s.cx, s.cy);
        break;
    }
    case EMR_SETWINDOWORGEX: {
        const POINT p = rec.point();
        SetWindowOrgEx(dc_, p.x, p.y);
        break;
    }
    case EMR_SETVIEWPORTORGEX: {
        const POINT p = rec.point();
        SetViewportOrgEx(dc_, p.x, p.y);
        break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        const std::int64_t xNum = rec.i32(), xDenom = rec.i32(), yNum = rec.i32(), yDenom = rec.i32();
        if (xDenom == 0 || yDenom == 0)
            break;
        const bool viewport = rec.type() == EMR_SCALEVIEWPORTEXTEX;
        SIZE ext;
        viewport ? GetViewportExtEx(dc_, &ext) : GetWindowExtEx(dc_, &ext);
        const std::int64_t cx = ext.cx * xNum / xDenom, cy = ext.cy * yNum / yDenom;
        if (cx == 0 || cy == 0 || cx != LONG(cx) || cy != LONG(cy))
            break;
        viewport ? SetViewportExtEx(dc_, int(cx), int(cy)) : SetWindowExtEx(dc_, int(cx), int(cy));
        break;
    }
    case EMR_SETWORLDTRANSFORM: {
        const XFORM x = rec.xform();
        if (finite(x))
            SetWorldTransform(dc_, &x);
        break;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        const XFORM x = rec.xform();
        const int mode = int(rec.u32());
        if (!finite(x) && mode != MWT_IDENTITY)
            break;
        if (mode == kModifyWorldTransformSet)
            SetWorldTransform(dc_, &x);
        else if (mode == MWT_IDENTITY || mode == MWT_LEFTMULTIPLY || mode == MWT_RIGHTMULTIPLY)
            ModifyWorldTransform(dc_, &x, DWORD(mode));
        break;
    }
    case EMR_SAVEDC:
        SaveDC(dc_);
        ++saveDepth_;
        break;
    case EMR_RESTOREDC: restoreDC(rec.i32()); break;
    case EMR_INTERSECTCLIPRECT: {
        const RECT r = rec.rect();
        IntersectClipRect(dc_, r.left, r.top, r.right, r.bottom);
        break;
    }
    case EMR_EXTSELECTCLIPRGN: extSelectClipRegion(rec); break;
    case EMR_SETBKMODE: SetBkMode(dc_, int(rec.u32())); break;
    case EMR_SETBKCOLOR: SetBkColor(dc_, rec.color()); break;
    case EMR_SETTEXTCOLOR: SetTextColor(dc_, rec.color()); break;
    case EMR_SETTEXTALIGN: SetTextAlign(dc_, rec.u32()); break;
    case EMR_SETPOLYFILLMODE: SetPolyFillMode(dc_, int(rec.u32())); break;
    case EMR_SETARCDIRECTION: clockwise_ = rec.u32() == kArcClockwise; break;

    // ---- objects
    case EMR_SELECTOBJECT: selectObject(rec.u32()); break;
    case EMR_DELETEOBJECT: objects_.remove(rec.u32()); break;
    case EMR_CREATEPEN: {
        const std::uint32_t index = rec.u32();
        LOGPEN pen;
        pen.lopnStyle = rec.u32() & kPenStyleMask;
        pen.lopnWidth = POINT{rec.i32(), 0};
        rec.i32();
        pen.lopnColor = rec.color();
        if (pen.lopnStyle > PS_INSIDEFRAME)
            pen.lopnStyle = PS_SOLID;
        objects_.put(index, CreatePenIndirect(pen));
        break;
    }
    case EMR_EXTCREATEPEN: createExtPen(rec); break;
    case EMR_CREATEBRUSHINDIRECT: {
        const std::uint32_t index = rec.u32();
        LOGBRUSH brush;
        brush.lbStyle = rec.u32();
        brush.lbColor = rec.color();
        brush.lbHatch = LONG(rec.u32());
        if (brush.lbStyle > BS_HATCHED)  // patterns given by handle cannot travel in a file
            brush.lbStyle = BS_SOLID;
        objects_.put(index, CreateBrushIndirect(brush));
        break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: createPatternBrush(rec); break;
    case EMR_EXTCREATEFONTINDIRECTW: createFont(rec); break;
    case EMR_CREATEPALETTE: objects_.put(rec.u32(), nullptr); break;  // holds its index; colours are RGB here

    // ---- paths
    case EMR_BEGINPATH:
        BeginPath(dc_);
        inPath_ = true;
        break;
    case EMR_ENDPATH:
        EndPath(dc_);
        inPath_ = false;
        break;
    case EMR_ABORTPATH:  // an empty path in place of the open one
        BeginPath(dc_);
        EndPath(dc_);
        inPath_ = false;
        break;
    case EMR_CLOSEFIGURE: CloseFigure(dc_); break;
    case EMR_FILLPATH: FillPath(dc_); break;
    case EMR_STROKEPATH: StrokePath(dc_); break;
    case EMR_STROKEANDFILLPATH: StrokeAndFillPath(dc_); break;

    // ---- lines and shapes
    case EMR_MOVETOEX: {
        const POINT p = rec.point();
        MoveToEx(dc_, p.x, p.y);
        break;
    }
    case EMR_LINETO: {
        const POINT p = rec.point();
        LineTo(dc_, p.x, p.y);
        break;
    }
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
    case EMR_POLYGON:
    case EMR_POLYGON16:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16: {
        const std::uint32_t t = rec.type();
        const bool small = t >= EMR_POLYBEZIER16;
        rec.rect();  // bounds
        const std::vector<POINT> pts = rec.points(rec.u32(), small);
        const int n = int(pts.size());
        if (t == EMR_POLYLINE || t == EMR_POLYLINE16)
            Polyline(dc_, pts.data(), n);
        else if (t == EMR_POLYGON || t == EMR_POLYGON16)
            Polygon(dc_, pts.data(), n);
        else if (t == EMR_POLYBEZIER || t == EMR_POLYBEZIER16)
            PolyBezier(dc_, pts.data(), DWORD(n));
        else if (t == EMR_POLYBEZIERTO || t == EMR_POLYBEZIERTO16)
            PolyBezierTo(dc_, pts.data(), DWORD(n));
        else
            for (const POINT& p : pts)
                LineTo(dc_, p.x, p.y);
        break;
    }
    case EMR_POLYPOLYLINE: polyPoly(rec, false, false); break;
    case EMR_POLYPOLYLINE16: polyPoly(rec, true, false); break;
    case EMR_POLYPOLYGON: polyPoly(rec, false, true); break;
    case EMR_POLYPOLYGON16: polyPoly(rec, true, true); break;
    case EMR_POLYDRAW: polyDraw(rec, false); break;
    case EMR_POLYDRAW16: polyDraw(rec, true); break;
    case EMR_RECTANGLE: {
        const RECT r = rec.rect();
        Rectangle(dc_, r.left, r.top, r.right, r.bottom);
        break;
    }
    case EMR_ELLIPSE: {
        const RECT r = rec.rect();
        Ellipse(dc_, r.left, r.top, r.right, r.bottom);
        break;
    }
    case EMR_ROUNDRECT: roundRect(rec); break;
    case EMR_ARC: arc(rec, 0); break;
    case EMR_CHORD: arc(rec, 1); break;
    case EMR_PIE: arc(rec, 2); break;
    case EMR_ARCTO: arcTo(rec); break;
    case EMR_ANGLEARC: angleArc(rec); break;
    case EMR_SETPIXELV: {
        const POINT p = rec.point();
        const HBRUSH brush = CreateSolidBrush(rec.color());
        const RECT r{p.x, p.y, toLong(p.x + 1.0), toLong(p.y + 1.0)};
        FillRect(dc_, &r, brush);
        DeleteObject(brush);
        break;
    }
    case EMR_FILLRGN: fillRegion(rec, false); break;
    case EMR_PAINTRGN: fillRegion(rec, true); break;

    // ---- text and bitmaps
    case EMR_EXTTEXTOUTW: textOut(rec, true); break;
    case EMR_EXTTEXTOUTA: textOut(rec, false); break;
    case EMR_POLYTEXTOUTW:
    case EMR_POLYTEXTOUTA: {
        const bool wide = rec.type() == EMR_POLYTEXTOUTW;
        rec.rect();  // bounds
        rec.skip(12);  // graphics mode and scales
        const std::uint32_t strings = rec.u32();
        if (std::uint64_t(strings) * 40 > rec.remaining())
            fail("text record is truncated");
        for (std::uint32_t i = 0; i < strings; ++i)
            emrText(rec, wide);
        break;
    }
    case EMR_SMALLTEXTOUT: smallTextOut(rec); break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
    case EMR_SETDIBITSTODEVICE:
    case EMR_ALPHABLEND: bitmap(rec); break;

    default:  // comments, palettes, colour management, and what has no counterpart here
        break;
    }
}

// ---- state -------------------------------------------------------------

void EmfPlayer::restoreDC(int saved)
{
    // Only the picture's own levels: it cannot restore past what it saved.
    const std::int64_t relative = saved < 0 ? std::int64_t(saved) : std::int64_t(saved) - saveDepth_ - 1;
    if (relative >= 0 || -relative > saveDepth_)
        return;
    RestoreDC(dc_, int(relative));
    saveDepth_ += int(relative);
}

RECT EmfPlayer::deviceToLogical(const RECT& device)
{
    POINT corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
    DPtoLP(dc_, corners, 2);
    return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

std::vector<RECT> EmfPlayer::regionRects(std::span<const std::uint8_t> data, RECT* bound)
{
    ByteReader r(data, kFormat);
    r.u32();  // header size
    r.u32();  // kind
    const std::uint32_t count = r.u32();
    r.u32();  // size of the rectangles
    RECT b;
    b.left = r.i32();
    b.top = r.i32();
    b.right = r.i32();
    b.bottom = r.i32();
    if (std::uint64_t(count) * 16 > r.remaining())
        r.truncated();
    if (bound)
        *bound = b;
    std::vector<RECT> rects(count);
    for (RECT& rc : rects) {
        rc.left = r.i32();
        rc.top = r.i32();
        rc.right = r.i32();
        rc.bottom = r.i32();
    }
    return rects;
}

// Clip regions are kept as rectangles here: a region becomes its bounding
// rectangle, which is exact for the one-rectangle regions writers produce.
void EmfPlayer::extSelectClipRegion(Record& rec)
{
    const std::uint32_t size = rec.u32();
    const std::uint32_t mode = rec.u32();
    if (mode == kRegionCopy && size == 0) {
        SelectClipRgn(dc_, nullptr);
        return;
    }
    if (mode != kRegionCopy && mode != kRegionAnd)
        return;
    RECT bound;
    const std::vector<RECT> rects = regionRects(rec.take(size), &bound);
    if (mode == kRegionCopy)
        SelectClipRgn(dc_, nullptr);
    if (rects.empty())
        return;
    const RECT r = deviceToLogical(bound);
    IntersectClipRect(dc_, r.left, r.top, r.right, r.bottom);
}

// ---- objects -----------------------------------------------------------

void EmfPlayer::selectObject(std::uint32_t index)
{
    if (index & kStockObjectFlag) {
        const std::uint32_t stock = index & ~kStockObjectFlag;
        if (stock <= DEFAULT_GUI_FONT)
            if (HGDIOBJ obj = GetStockObject(int(stock)))
                SelectObject(dc_, obj);
        return;
    }
    if (HGDIOBJ obj = objects_.get(index))
        SelectObject(dc_, obj);
}

void EmfPlayer::createFont(Record& rec)
{
    const std::uint32_t index = rec.u32();
    LOGFONTW font;
    font.lfHeight = rec.i32();
    font.lfWidth = rec.i32();
    font.lfEscapement = rec.i32();
    font.lfOrientation = rec.i32();
    font.lfWeight = rec.i32();
    font.lfItalic = rec.u8();
    font.lfUnderline = rec.u8();
    font.lfStrikeOut = rec.u8();
    font.lfCharSet = rec.u8();
    font.lfOutPrecision = rec.u8();
    font.lfClipPrecision = rec.u8();
    font.lfQuality = rec.u8();
    font.lfPitchAndFamily = rec.u8();
    const auto face = rec.take(2 * LF_FACESIZE);
    for (int i = 0; i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = WCHAR(face[2 * i] | face[2 * i + 1] << 8);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    objects_.put(index, CreateFontIndirectW(&font));
}

void EmfPlayer::createExtPen(Record& rec)
{
    const std::uint32_t index = rec.u32();
    rec.skip(16);  // a pattern bitmap for the line: drawn in the pen's colour here
    const std::uint32_t style = rec.u32();
    const std::uint32_t width = rec.u32();
    const std::uint32_t brushStyle = rec.u32();
    LOGPEN pen;
    pen.lopnColor = rec.color();
    pen.lopnStyle = style & kPenStyleMask;
    if (pen.lopnStyle == kPenUserStyle)
        pen.lopnStyle = PS_DASH;
    else if (pen.lopnStyle == kPenAlternate)
        pen.lopnStyle = PS_DOT;
    else if (pen.lopnStyle > PS_INSIDEFRAME)
        pen.lopnStyle = PS_SOLID;
    if (brushStyle == BS_NULL)
        pen.lopnStyle = PS_NULL;
    // A cosmetic pen is one device pixel whatever its stated width.
    pen.lopnWidth = POINT{(style & kPenGeometric) ? LONG(std::min<std::uint32_t>(width, 0x7FFFFFFF)) : 0, 0};
    objects_.put(index, CreatePenIndirect(pen));
}

// Pattern brushes fill with the pattern's average colour.
void EmfPlayer::createPatternBrush(Record& rec)
{
    const std::uint32_t index = rec.u32();
    const std::uint32_t usage = rec.u32();
    const std::uint32_t offBmi = rec.u32(), cbBmi = rec.u32(), offBits = rec.u32(), cbBits = rec.u32();
    const QImage pattern = recordImage(rec, offBmi, cbBmi, offBits, cbBits, usage);
    std::uint64_t red = 0, green = 0, blue = 0;
    for (int y = 0; y < pattern.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pattern.constScanLine(y));
        for (int x = 0; x < pattern.width(); ++x) {
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
        }
    }
    const std::uint64_t n = std::max<std::uint64_t>(1, std::uint64_t(pattern.width()) * std::uint64_t(pattern.height()));
    objects_.put(index, CreateSolidBrush(RGB(int(red / n), int(green / n), int(blue / n))));
}

// ---- drawing -----------------------------------------------------------

void EmfPlayer::shape(const std::function<void()>& figures)
{
    const POINT old = dc_->state().pos;
    const bool bracket = !inPath_;
    if (bracket)
        BeginPath(dc_);
    figures();
    if (bracket) {
        EndPath(dc_);
        StrokeAndFillPath(dc_);
    }
    MoveToEx(dc_, old.x, old.y);
}

void EmfPlayer::polyPoly(Record& rec, bool small, bool polygon)
{
    rec.rect();  // bounds
    const std::uint32_t lists = rec.u32();
    const std::uint32_t total = rec.u32();
    const std::vector<std::uint32_t> counts = rec.counts(lists);
    const std::vector<POINT> pts = rec.points(total, small);
    std::uint64_t sum = 0;
    for (std::uint32_t c : counts)
        sum += c;
    if (sum > pts.size())
        fail("poly-polygon counts exceed its points");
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
                for (std::uint32_t i = 1; i < c; ++i)
                    LineTo(dc_, pts[at + i].x, pts[at + i].y);
                CloseFigure(dc_);
            }
            at += c;
        }
    });
}

void EmfPlayer::polyDraw(Record& rec, bool small)
{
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

void EmfPlayer::arc(Record& rec, int kind)
{
    const RECT box = rec.rect();
    POINT start = rec.point(), end = rec.point();
    if (clockwise_)
        std::swap(start, end);
    using ArcCall = BOOL (*)(HDC, int, int, int, int, int, int, int, int);
    const ArcCall calls[] = {Arc, Chord, Pie};
    calls[kind](dc_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
}


void EmfPlayer::arcTo(Record& rec)
{
    const RECT box = rec.rect();
    POINT start = rec.point(), end = rec.point();
    const POINT from = onEllipse(box, start), to = onEllipse(box, end);
    LineTo(dc_, from.x, from.y);
    if (clockwise_)
        std::swap(start, end);
    Arc(dc_, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    MoveToEx(dc_, to.x, to.y);
}

void EmfPlayer::angleArc(Record& rec)
{
    const POINT c = rec.point();
    const double radius = rec.u32();
    const double startAngle = rec.f32(), sweep = rec.f32();
    if (!std::isfinite(startAngle) || !std::isfinite(sweep) || radius > 1e7)
        return;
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

// A rounded rectangle as four lines and four quarter ellipses (cubic Béziers).
void EmfPlayer::roundRect(Record& rec)
{
    const RECT r = rec.rect();
    const SIZE corner = rec.size();
    const double left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const double top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
    const double rx = std::min(std::abs(double(corner.cx)) / 2, (right - left) / 2);
    const double ry = std::min(std::abs(double(corner.cy)) / 2, (bottom - top) / 2);
    constexpr double k = 0.5522847498;  // control distance of a quarter circle
    const auto p = [](double x, double y) { return POINT{toLong(x), toLong(y)}; };
    shape([&] {
        MoveToEx(dc_, toLong(left + rx), toLong(top));
        LineTo(dc_, toLong(right - rx), toLong(top));
        const POINT c1[] = {p(right - rx + k * rx, top), p(right, top + ry - k * ry), p(right, top + ry)};
        PolyBezierTo(dc_, c1, 3);
        LineTo(dc_, toLong(right), toLong(bottom - ry));
        const POINT c2[] = {p(right, bottom - ry + k * ry), p(right - rx + k * rx, bottom), p(right - rx, bottom)};
        PolyBezierTo(dc_, c2, 3);
        LineTo(dc_, toLong(left + rx), toLong(bottom));
        const POINT c3[] = {p(left + rx - k * rx, bottom), p(left, bottom - ry + k * ry), p(left, bottom - ry)};
        PolyBezierTo(dc_, c3, 3);
        LineTo(dc_, toLong(left), toLong(top + ry));
        const POINT c4[] = {p(left, top + ry - k * ry), p(left + rx - k * rx, top), p(left + rx, top)};
        PolyBezierTo(dc_, c4, 3);
        CloseFigure(dc_);
    });
}

void EmfPlayer::fillRegion(Record& rec, bool withCurrentBrush)
{
    rec.rect();  // bounds
    const std::uint32_t size = rec.u32();
    HBRUSH brush = withCurrentBrush ? GetCurrentObject(dc_, OBJ_BRUSH) : objects_.get(rec.u32());
    const std::vector<RECT> rects = regionRects(rec.take(size), nullptr);
    if (!brush)
        return;
    for (const RECT& device : rects) {
        const RECT r = deviceToLogical(device);
        FillRect(dc_, &r, brush);
    }
}

// ---- text --------------------------------------------------------------

void EmfPlayer::textOut(Record& rec, bool wide)
{
    rec.rect();  // bounds
    rec.skip(12);  // graphics mode and the scales of its compatible mode
    emrText(rec, wide);
}

// The text part of a text record: reference point, string, options, clip
// rectangle and advances, the string and advances found by offsets from the
// record's start.
void EmfPlayer::emrText(Record& rec, bool wide)
{
    const POINT ref = rec.point();
    const std::uint32_t chars = rec.u32();
    const std::uint32_t offString = rec.u32();
    const std::uint32_t options = rec.u32();
    const RECT rect = rec.rect();
    const std::uint32_t offDx = rec.u32();
    if (options & kTextGlyphIndex)  // glyph numbers of a font we may not have: nothing to draw them with
        return;
    const auto text = rec.part(offString, std::uint64_t(chars) * (wide ? 2 : 1));
    std::u16string string(chars, u'\0');
    for (std::uint32_t i = 0; i < chars; ++i)
        string[i] = wide ? char16_t(text[2 * i] | text[2 * i + 1] << 8) : char16_t(text[i]);
    std::vector<int> dx;
    if (offDx != 0 && chars > 0) {
        const std::uint32_t step = (options & kTextPdy) ? 2 : 1;
        const auto advances = rec.part(offDx, std::uint64_t(chars) * 4 * step);
        dx.resize(chars);
        for (std::uint32_t i = 0; i < chars; ++i) {
            const auto* a = advances.data() + 4 * step * i;
            dx[i] = std::int32_t(std::uint32_t(a[0]) | std::uint32_t(a[1]) << 8 | std::uint32_t(a[2]) << 16 |
                                 std::uint32_t(a[3]) << 24);
        }
    }
    ExtTextOutW(dc_, ref.x, ref.y, options & (ETO_OPAQUE | ETO_CLIPPED), &rect, string.data(), int(chars),
                dx.empty() ? nullptr : dx.data());
}

void EmfPlayer::smallTextOut(Record& rec)
{
    const POINT ref = rec.point();
    const std::uint32_t chars = rec.u32();
    const std::uint32_t options = rec.u32();
    rec.skip(12);  // graphics mode and scales
    RECT rect{};
    if (!(options & kTextNoRect))
        rect = rec.rect();
    const bool narrow = options & kTextSmallChars;
    const auto text = rec.take(std::size_t(chars) * (narrow ? 1 : 2));
    if (options & kTextGlyphIndex)
        return;
    std::u16string string(chars, u'\0');
    for (std::uint32_t i = 0; i < chars; ++i)
        string[i] = narrow ? char16_t(text[i]) : char16_t(text[2 * i] | text[2 * i + 1] << 8);
    ExtTextOutW(dc_, ref.x, ref.y, options & (ETO_OPAQUE | ETO_CLIPPED), (options & kTextNoRect) ? nullptr : &rect,
                string.data(), int(chars), nullptr);
}

// ---- bitmaps -----------------------------------------------------------

// The bitmap a record carries, read with the same checks as a BMP file; null
// when it has none or gives palette indexes. All bitmaps of one picture
// together stay within the picture memory limit.
QImage EmfPlayer::recordImage(Record& rec, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
                              std::uint32_t cbBits, std::uint32_t usage, bool premultipliedAlpha)
{
    if (cbBmi == 0 || usage != DIB_RGB_COLORS)
        return {};
    const auto info = rec.part(offBmi, cbBmi);
    const auto bits = rec.part(offBits, cbBits);
    ByteReader r(info, kFormat);
    const DibLayout layout = ReadDibLayout(r, info.size(), "EMF bitmap");
    CheckPictureSize(layout.width, layout.height, 32, "EMF bitmap");
    const std::size_t bytes = std::size_t(layout.width) * std::size_t(layout.height) * 4;
    if (bytes > PictureMemoryLimit() - imageBytes_)
        fail("bitmaps are too large together");
    imageBytes_ += bytes;
    TDib dib = DecodeDibPixels(layout, bits, "EMF bitmap");
    if (!premultipliedAlpha || dib.BitCount() != 32)
        return dib.ToImage();
    // Blending bitmaps store premultiplied alpha; a colour above its alpha is
    // cut down so that the image is valid as premultiplied.
    dib.SetHasAlpha(true);
    QImage image = dib.ToImage();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            row[x] = qRgba(std::min(qRed(row[x]), a), std::min(qGreen(row[x]), a), std::min(qBlue(row[x]), a), a);
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

void EmfPlayer::bitmap(Record& rec)
{
    const std::uint32_t t = rec.type();
    rec.rect();  // bounds
    int xDest = rec.i32(), yDest = rec.i32(), cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
    std::uint32_t rop = SRCCOPY, usage = DIB_RGB_COLORS, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    std::uint32_t blend = 0;
    if (t == EMR_STRETCHDIBITS || t == EMR_SETDIBITSTODEVICE) {
        xSrc = rec.i32();
        ySrc = rec.i32();
        cxSrc = rec.i32();
        cySrc = rec.i32();
        offBmi = rec.u32();
        cbBmi = rec.u32();
        offBits = rec.u32();
        cbBits = rec.u32();
        usage = rec.u32();
        if (t == EMR_STRETCHDIBITS) {
            rop = rec.u32();
            cxDest = rec.i32();
            cyDest = rec.i32();
        } else {  // rows given as a band of scan lines: drawn whole at the source size
            cxDest = cxSrc;
            cyDest = cySrc;
        }
    } else {  // BITBLT, STRETCHBLT, ALPHABLEND
        cxDest = rec.i32();
        cyDest = rec.i32();
        (t == EMR_ALPHABLEND ? blend : rop) = rec.u32();
        xSrc = rec.i32();
        ySrc = rec.i32();
        rec.xform();  // source transform
        rec.u32();    // source background colour
        usage = rec.u32();
        offBmi = rec.u32();
        cbBmi = rec.u32();
        offBits = rec.u32();
        cbBits = rec.u32();
        if (t != EMR_BITBLT) {
            cxSrc = rec.i32();
            cySrc = rec.i32();
        }
    }

    if (cbBmi == 0) {  // no source: the operation paints with the brush or a fixed colour
        const RECT r{xDest, yDest, toLong(double(xDest) + cxDest), toLong(double(yDest) + cyDest)};
        if (rop == kPatCopy) {
            if (HBRUSH brush = GetCurrentObject(dc_, OBJ_BRUSH))
                FillRect(dc_, &r, brush);
        } else if (rop == kBlackness || rop == kWhiteness) {
            const HBRUSH brush = GetStockObject(rop == kBlackness ? BLACK_BRUSH : WHITE_BRUSH);
            FillRect(dc_, &r, brush);
        }
        return;
    }
    if (t == EMR_ALPHABLEND && ((blend >> 16) & 0xFF) == 0)  // constant alpha 0: invisible
        return;
    const bool sourceAlpha = t == EMR_ALPHABLEND && (((blend >> 24) & 0xFF) & kAlphaSourceAlpha);
    const QImage image = recordImage(rec, offBmi, cbBmi, offBits, cbBits, usage, sourceAlpha);
    if (image.isNull())
        return;
    if (t == EMR_BITBLT) {
        cxSrc = cxDest;
        cySrc = cyDest;
    }
    StretchDIBits(dc_, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, image, rop);
}

}  // namespace

EmfHeader ReadEmfHeader(std::span<const std::uint8_t> data)
{
    ByteReader r(data, kFormat);
    if (data.size() < 88 || r.u32() != EMR_HEADER)
        throw EInvalidGraphic("not an EMF file (no header record)");
    const std::uint32_t size = r.u32();
    EmfHeader h;
    h.bounds = RECT{r.i32(), r.i32(), r.i32(), r.i32()};
    h.frame = RECT{r.i32(), r.i32(), r.i32(), r.i32()};
    if (r.u32() != kEmfSignature)
        throw EInvalidGraphic("not an EMF file (wrong signature)");
    r.u32();  // version
    r.u32();  // bytes
    h.records = r.u32();
    h.handles = r.u16();
    r.u16();  // reserved
    r.skip(12);  // description, palette entries
    h.device = SIZE{r.i32(), r.i32()};
    const SIZE mm{r.i32(), r.i32()};
    h.deviceWidthMM = mm.cx;
    h.deviceHeightMM = mm.cy;
    if (size >= 108 && size <= data.size()) {  // the later header carries micrometres
        r.seek(100);
        const std::uint32_t umX = r.u32(), umY = r.u32();
        if (umX > 0 && umY > 0) {
            h.deviceWidthMM = umX / 1000.0;
            h.deviceHeightMM = umY / 1000.0;
        }
    }
    if (size < 88 || size > data.size() || size % 4 != 0)
        throw EInvalidGraphic("EMF header record has a wrong size");
    if (h.device.cx <= 0 || h.device.cy <= 0 || h.device.cx > kMaxPictureSide * 4 ||
        h.device.cy > kMaxPictureSide * 4 || h.deviceWidthMM <= 0 || h.deviceHeightMM <= 0)
        throw EInvalidGraphic("EMF header names no valid reference device");
    return h;
}

void PlayEmfRecords(HDC dc, std::span<const std::uint8_t> data)
{
    const EmfHeader header = ReadEmfHeader(data);
    // What the picture changes in the context is undone afterwards.
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH),
                  font = GetCurrentObject(dc, OBJ_FONT);
    const int saved = SaveDC(dc);
    struct Restore {
        HDC dc;
        int saved;
        HGDIOBJ objects[3];
        ~Restore()
        {
            for (HGDIOBJ obj : objects)
                if (obj)
                    SelectObject(dc, obj);
            RestoreDC(dc, saved);
        }
    } restore{dc, saved, {pen, brush, font}};

    EmfPlayer player(dc, header.handles);
    std::size_t pos = 0;
    for (std::uint32_t index = 0; pos < data.size(); ++index) {
        if (data.size() - pos < 8)
            fail("data is truncated");
        ByteReader head(data.subspan(pos, 8), kFormat);
        const std::uint32_t type = head.u32();
        const std::uint32_t size = head.u32();
        if (size < 8 || size % 4 != 0 || size > data.size() - pos)
            fail("record " + std::to_string(index) + " has a wrong size");
        if (type == EMR_EOF)
            return;
        if (index > 0) {
            Record rec(type, data.subspan(pos, size));
            try {
                player.play(rec);
            } catch (const EInvalidGraphic& e) {
                fail("record " + std::to_string(index) + " (type " + std::to_string(type) + "): " + e.what());
            }
        }
        pos += size;
    }
    fail("data is truncated (no end-of-file record)");
}
