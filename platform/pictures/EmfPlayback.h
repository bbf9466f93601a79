#pragma once
// Internal to the EMF reader: reading one record's fields, and the player
// that turns records into calls on a device context.
#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/pictures/ByteReader.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kvplatform {

namespace emf {

constexpr const char* kFormat = "EMF";

[[noreturn]] inline void fail(const std::string& why) { throw EInvalidGraphic("EMF " + why); }

// One record: its fields are read in order after the type and size.
class Record {
public:
    Record(std::uint32_t type, std::span<const std::uint8_t> bytes) : type_(type), bytes_(bytes), r_(bytes, kFormat) {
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
    POINT point16() {
        const LONG x = i16();
        return POINT{x, i16()};
    }
    SIZE size() { return SIZE{i32(), i32()}; }
    RECT rect() {
        RECT out;
        out.left = i32();
        out.top = i32();
        out.right = i32();
        out.bottom = i32();
        return out;
    }
    XFORM xform() {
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
    std::vector<POINT> points(std::uint32_t count, bool small) {
        if (std::uint64_t(count) * (small ? 4 : 8) > remaining()) r_.truncated();
        std::vector<POINT> out(count);
        for (POINT& p : out) p = small ? point16() : point();
        return out;
    }
    std::vector<std::uint32_t> counts(std::uint32_t count) {
        if (std::uint64_t(count) * 4 > remaining()) r_.truncated();
        std::vector<std::uint32_t> out(count);
        for (std::uint32_t& c : out) c = u32();
        return out;
    }
    // A part of the record given by an offset from its start and a length.
    std::span<const std::uint8_t> part(std::uint32_t offset, std::uint64_t length) const {
        if (offset > bytes_.size() || length > bytes_.size() - offset) r_.truncated();
        return bytes_.subspan(offset, std::size_t(length));
    }

private:
    std::uint32_t type_;
    std::span<const std::uint8_t> bytes_;
    ByteReader r_;
};

// A transform a device context can use: finite and invertible.
inline bool usableTransform(const XFORM& x) {
    for (float v : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy})
        if (!std::isfinite(v)) return false;
    return x.eM11 * x.eM22 - x.eM12 * x.eM21 != 0;
}

// Coordinates computed from a record's values, kept within 32 bits.
inline LONG toLong(double v) { return LONG(std::clamp(std::round(v), -2147483648.0, 2147483647.0)); }

// The objects the records create, by their index. Every object is deleted
// when the table goes, also when playback fails.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t size) : objects_(std::max<std::size_t>(size, 1), nullptr) {}
    ~ObjectTable() {
        for (HGDIOBJ obj : objects_)
            if (obj) DeleteObject(obj);
    }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // Index 0 stands for the picture itself and is never an object.
    bool valid(std::uint32_t index) const { return index > 0 && index < objects_.size(); }
    void put(std::uint32_t index, HGDIOBJ obj) {
        if (!valid(index)) {
            if (obj) DeleteObject(obj);
            return;
        }
        remove(index);
        objects_[index] = obj;
    }
    void remove(std::uint32_t index) {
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

}  // namespace emf

}  // namespace kvplatform
