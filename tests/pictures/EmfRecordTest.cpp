// Enhanced-metafile records assembled here byte by byte, played onto a
// recording context: each record becomes the drawing call it stands for, the
// context is left as it was, and malformed files are refused.
#include "PictureTestSupport.h"

#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/RenderTargets.h"
#include "kvprev/platform/pictures/EmfPlayer.h"
#include "kvprev/platform/pictures/EmfRecords.h"
#include "kvprev/platform/pictures/MetafileGraphic.h"
#include "kvprev/platform/pictures/PictureError.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kvplatform;

namespace {

// Writes an EMF: a header for a 96-dpi reference device of 960 x 960 pixels
// (254 mm), the records added, and the end-of-file record.
class EmfBuilder {
public:
    explicit EmfBuilder(RECT frame = {0, 0, 2540, 2540}, std::uint16_t handles = 8) {
        PutU32(out_, EMR_HEADER);
        PutU32(out_, 88);
        for (LONG v : {0, 0, 96, 96}) PutU32(out_, std::uint32_t(v));
        for (LONG v : {frame.left, frame.top, frame.right, frame.bottom}) PutU32(out_, std::uint32_t(v));
        PutU32(out_, kEmfSignature);
        PutU32(out_, 0x10000);
        PutU32(out_, 0);  // bytes, set by finish
        PutU32(out_, 0);  // records, set by finish
        PutU16(out_, handles);
        PutU16(out_, 0);
        for (int i = 0; i < 3; ++i) PutU32(out_, 0);
        for (std::uint32_t v : {960u, 960u, 254u, 254u}) PutU32(out_, v);
    }

    // A record of 32-bit fields.
    EmfBuilder& add(std::uint32_t type, std::initializer_list<std::int64_t> fields) {
        std::vector<std::uint8_t> body;
        for (std::int64_t f : fields) PutU32(body, std::uint32_t(f));
        return raw(type, body);
    }
    // A record with its body as bytes (padded to 32 bits).
    EmfBuilder& raw(std::uint32_t type, std::vector<std::uint8_t> body) {
        while (body.size() % 4) body.push_back(0);
        PutU32(out_, type);
        PutU32(out_, std::uint32_t(8 + body.size()));
        out_.insert(out_.end(), body.begin(), body.end());
        ++records_;
        return *this;
    }
    // Ends with an opaque background mode, the marker where Play stops.
    std::vector<std::uint8_t> finish() {
        add(EMR_SETBKMODE, {OPAQUE});
        add(EMR_EOF, {0, 16, 20});
        SetU32(out_, 48, std::uint32_t(out_.size()));
        SetU32(out_, 52, records_);
        return out_;
    }

private:
    std::vector<std::uint8_t> out_;
    std::uint32_t records_ = 0;
};

void PutU16s(std::vector<std::uint8_t>& out, std::initializer_list<int> values) {
    for (int v : values) PutU16(out, unsigned(v) & 0xFFFF);
}

QStringList Play(const std::vector<std::uint8_t>& emf) {
    MetafileDC dc(DeviceCaps::forPixels(960, 960));
    PlayEmfRecords(&dc, emf);
    return OpsBeforeEndMarker(*dc.data());
}

TEST(EmfRecordTest, ShapesAndObjectsBecomeTheirCalls) {
    EmfBuilder emf;
    emf.add(EMR_CREATEPEN, {1, PS_DASH, 3, 0, 0x0000FF})
        .add(EMR_SELECTOBJECT, {1})
        .add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, 0x00FF00, 0})
        .add(EMR_SELECTOBJECT, {2})
        .add(EMR_SELECTOBJECT, {kStockObjectFlag | NULL_PEN})
        .add(EMR_RECTANGLE, {10, 20, 30, 40})
        .add(EMR_ELLIPSE, {0, 0, 50, 25})
        .add(EMR_PIE, {0, 0, 40, 40, 40, 20, 20, 0})
        .add(EMR_MOVETOEX, {5, 6})
        .add(EMR_LINETO, {7, 8})
        .add(EMR_POLYLINE, {0, 0, 0, 0, 2, 1, 2, 3, 4})
        .add(EMR_DELETEOBJECT, {1});
    std::vector<std::uint8_t> bezier16;
    PutU32(bezier16, 0), PutU32(bezier16, 0), PutU32(bezier16, 0), PutU32(bezier16, 0);  // bounds
    PutU32(bezier16, 4);
    PutU16s(bezier16, {0, 0, 10, -10, 20, 10, 30, 0});
    emf.raw(EMR_POLYBEZIER16, bezier16);

    EXPECT_EQ(Play(emf.finish()), (QStringList{
                                      "SelectPen style=1 width=3 color=$0000FF",
                                      "SelectBrush style=0 color=$00FF00 hatch=0",
                                      "SelectPen style=5 width=1 color=$000000",
                                      "Rectangle 10,20,30,40",
                                      "Ellipse 0,0,50,25",
                                      "Arc 0,0,40,40 40,20 20,0 kind=1",
                                      "MoveTo 5,6",
                                      "LineTo 7,8",
                                      "Polyline 1,2 3,4",
                                      "PolyBezier 0,0 10,-10 20,10 30,0",
                                  }));
}

TEST(EmfRecordTest, MappingTransformsAndClippingPassThrough) {
    EmfBuilder emf;
    emf.add(EMR_SETMAPMODE, {MM_ANISOTROPIC})
        .add(EMR_SETWINDOWEXTEX, {1000, 1000})
        .add(EMR_SETWINDOWEXTEX, {0, 5})  // refused: an extent is never zero
        .add(EMR_SETVIEWPORTEXTEX, {96, 96})
        .add(EMR_SETWINDOWORGEX, {-10, -20})
        .add(EMR_SAVEDC, {})
        .add(EMR_INTERSECTCLIPRECT, {0, 0, 500, 400})
        .add(EMR_RESTOREDC, {-1})
        .add(EMR_RESTOREDC, {-1});  // nothing of the picture's left to restore
    std::vector<std::uint8_t> transform;
    for (float v : {2.0f, 0.0f, 0.0f, 2.0f, 5.0f, 6.0f}) PutU32(transform, std::bit_cast<std::uint32_t>(v));
    PutU32(transform, MWT_LEFTMULTIPLY);
    emf.raw(EMR_MODIFYWORLDTRANSFORM, transform);

    EXPECT_EQ(Play(emf.finish()), (QStringList{
                                      "SetMapMode 8",
                                      "SetWindowExt 1000,1000",
                                      "SetViewportExt 96,96",
                                      "SetWindowOrg -10,-20",
                                      "SaveDC",
                                      "IntersectClipRect 0,0,500,400",
                                      "RestoreDC -1",
                                      "ModifyWorldTransform 2,0,0,2,5,6 mode=2",
                                  }));
}

TEST(EmfRecordTest, PolyPolygonsFillAsOneShape) {
    std::vector<std::uint8_t> body;
    for (int i = 0; i < 4; ++i) PutU32(body, 0);  // bounds
    PutU32(body, 2);                              // polygons
    PutU32(body, 6);                              // points
    PutU32(body, 3);
    PutU32(body, 3);
    PutU16s(body, {0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30});
    EmfBuilder emf;
    emf.raw(EMR_POLYPOLYGON16, body);
    const QStringList ops = Play(emf.finish());
    EXPECT_EQ(ops.mid(0, 11),
              (QStringList{"BeginPath", "MoveTo 0,0", "LineTo 10,0", "LineTo 0,10", "CloseFigure", "MoveTo 20,20",
                           "LineTo 30,20", "LineTo 20,30", "CloseFigure", "EndPath", "StrokeAndFillPath"}));
}

TEST(EmfRecordTest, TextKeepsItsAdvancesAndFont) {
    EmfBuilder emf;
    std::vector<std::uint8_t> font;
    PutU32(font, 3);  // object index
    for (std::int64_t v : {-40, 0, 900, 900, 700}) PutU32(font, std::uint32_t(v));
    font.insert(font.end(), {0, 0, 0, 128, 0, 0, 0, 0});
    const std::u16string face = u"IPAGothic";
    for (int i = 0; i < LF_FACESIZE; ++i) PutU16(font, i < int(face.size()) ? face[std::size_t(i)] : 0);
    emf.raw(EMR_EXTCREATEFONTINDIRECTW, font).add(EMR_SELECTOBJECT, {3});

    // Fixed part 76 bytes after the record head: bounds, mode, scales, then
    // the text part; the string and advances follow.
    std::vector<std::uint8_t> text;
    for (int i = 0; i < 4; ++i) PutU32(text, 0);
    PutU32(text, 1);
    PutU32(text, 0);
    PutU32(text, 0);
    PutU32(text, 100), PutU32(text, 200);  // reference point
    PutU32(text, 2);                       // characters
    PutU32(text, 76);                      // string offset from the record start
    PutU32(text, ETO_CLIPPED);
    for (LONG v : {90, 180, 150, 230}) PutU32(text, std::uint32_t(v));
    PutU32(text, 80);  // advances offset
    PutU16s(text, {u'日', u'本'});
    PutU32(text, 21), PutU32(text, 23);
    emf.raw(EMR_EXTTEXTOUTW, text);

    const QStringList ops = Play(emf.finish());
    EXPECT_EQ(ops, (QStringList{"SelectFont 'IPAGothic' height=-40 width=0 esc=900 weight=700",
                                "ExtTextOut 100,200 opt=4 '日本' rect=90,180,150,230 dx=21,23"}));
}

// A 2 x 1 bitmap of 24 bits: red, then blue.
std::vector<std::uint8_t> StretchDibRecord(std::uint32_t width = 2) {
    std::vector<std::uint8_t> r;
    for (int i = 0; i < 4; ++i) PutU32(r, 0);                                 // bounds
    for (std::int64_t v : {10, 20, 0, 0, 2, 1}) PutU32(r, std::uint32_t(v));  // destination corner, source rectangle
    PutU32(r, 80);                                                            // BITMAPINFO offset
    PutU32(r, 40);
    PutU32(r, 120);  // bits offset
    PutU32(r, 8);
    PutU32(r, DIB_RGB_COLORS);
    PutU32(r, SRCCOPY);
    PutU32(r, 40), PutU32(r, 30);  // destination size
    PutU32(r, 40);
    PutU32(r, width);
    PutU32(r, 1);
    PutU16(r, 1);
    PutU16(r, 24);
    for (int i = 0; i < 6; ++i) PutU32(r, 0);
    r.insert(r.end(), {0, 0, 255, 255, 0, 0, 0, 0});
    return r;
}

TEST(EmfRecordTest, BitmapsArriveAsImages) {
    EmfBuilder emf;
    emf.raw(EMR_STRETCHDIBITS, StretchDibRecord());
    MetafileDC dc(DeviceCaps::forPixels(960, 960));
    PlayEmfRecords(&dc, emf.finish());
    bool seen = false;
    dc.data()->play([&](const DrawOp& op) {
        if (const auto* dib = std::get_if<OpStretchDIBits>(&op)) {
            seen = true;
            EXPECT_EQ(dib->dest, (RECT{10, 20, 40, 30}));
            EXPECT_EQ(dib->src, (RECT{0, 0, 2, 1}));
            ASSERT_EQ(dib->image.data->size(), QSize(2, 1));
            EXPECT_EQ(dib->image.data->pixel(0, 0), qRgb(255, 0, 0));
            EXPECT_EQ(dib->image.data->pixel(1, 0), qRgb(0, 0, 255));
        }
    });
    EXPECT_TRUE(seen);
}

TEST(EmfRecordTest, PlayingLeavesTheContextAsItWas) {
    EmfBuilder emf;
    emf.add(EMR_SETMAPMODE, {MM_ANISOTROPIC})
        .add(EMR_SETWINDOWEXTEX, {7, 7})
        .add(EMR_SAVEDC, {})
        .add(EMR_SAVEDC, {})
        .add(EMR_CREATEPEN, {1, PS_SOLID, 9, 0, 0})
        .add(EMR_SELECTOBJECT, {1})
        .add(EMR_SETTEXTCOLOR, {0x123456});
    MetafileDC dc(DeviceCaps::forPixels(960, 960));
    SaveDC(&dc);
    const HGDIOBJ pen = GetCurrentObject(&dc, OBJ_PEN);
    PlayEmfRecords(&dc, emf.finish());
    EXPECT_EQ(dc.saveLevel(), 1);
    EXPECT_EQ(dc.state().mapMode, MM_TEXT);
    EXPECT_EQ(dc.state().textColor, clBlack);
    EXPECT_EQ(GetCurrentObject(&dc, OBJ_PEN), pen);
}

TEST(EmfRecordTest, TheFrameCornerBecomesThePictureCorner) {
    // A frame from (1 inch, 1 inch) that a black rectangle fills exactly.
    EmfBuilder emf({2540, 2540, 5080, 5080});
    emf.add(EMR_SELECTOBJECT, {kStockObjectFlag | BLACK_BRUSH})
        .add(EMR_SELECTOBJECT, {kStockObjectFlag | NULL_PEN})
        .add(EMR_RECTANGLE, {96, 96, 193, 193});
    TMetafile picture;
    LoadEnhMetaFile(picture, emf.finish());
    EXPECT_EQ(picture.Width(), 96);
    EXPECT_EQ(picture.Height(), 96);
    RasterTarget target(96, 96);
    const RECT rect{0, 0, 96, 96};
    PlayEnhMetaFile(target.dc(), picture.Handle(), &rect);
    const QImage image = target.finish();
    for (const QPoint p : {QPoint(1, 1), QPoint(94, 1), QPoint(1, 94), QPoint(94, 94), QPoint(48, 48)})
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
}

TEST(EmfRecordTest, MalformedFilesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    const std::vector<std::uint8_t> good = EmfBuilder().add(EMR_RECTANGLE, {0, 0, 5, 5}).finish();
    cases.push_back({"empty", {}});
    cases.push_back({"a BMP", FixtureBytes("bmp-24bit.bmp")});
    {
        auto b = good;
        SetU32(b, 40, 0x12345678);
        cases.push_back({"wrong signature", b});
    }
    {
        auto b = good;
        b.resize(b.size() - 20);  // no end-of-file record
        cases.push_back({"no end", b});
    }
    {
        auto b = good;
        SetU32(b, 88 + 4, 6);  // the rectangle record claims 6 bytes
        cases.push_back({"record size below its head", b});
    }
    {
        auto b = good;
        SetU32(b, 88 + 4, 0x7FFFFFF0);
        cases.push_back({"record size past the end", b});
    }
    cases.push_back({"points past the record", EmfBuilder().add(EMR_POLYLINE, {0, 0, 0, 0, 1000, 1, 2}).finish()});
    cases.push_back({"empty frame", EmfBuilder({0, 0, 0, 100}).finish()});
    {
        auto dib = StretchDibRecord();
        SetU32(dib, 48, 4000);  // bits offset outside the record
        cases.push_back({"bitmap outside its record", EmfBuilder().raw(EMR_STRETCHDIBITS, dib).finish()});
    }
    cases.push_back({"giant bitmap", EmfBuilder().raw(EMR_STRETCHDIBITS, StretchDibRecord(100000)).finish()});

    for (const Case& c : cases) {
        TMetafile picture;
        EXPECT_THROW(LoadEnhMetaFile(picture, c.bytes), EInvalidGraphic) << c.name;
        EXPECT_TRUE(picture.Empty()) << c.name;
    }
}

}  // namespace
