// Windows-metafile records assembled here, played onto a recording context:
// parameters in their stored order, objects in the lowest free slot, text
// bytes in the font's character set, and the picture's size from the
// placeable header or the window.
#include "PictureTestSupport.h"

#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/pictures/MetafileGraphic.h"
#include "kvprev/platform/pictures/PictureError.h"
#include "kvprev/platform/pictures/WmfPlayer.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// A WMF: the placeable header (bounds 0,0-1440,720 at 1440 units an inch,
// unless left out), the metafile header, the records, the end record.
class WmfBuilder {
public:
    explicit WmfBuilder(bool placeable = true, unsigned objects = 4) {
        if (placeable) {
            PutU32(out_, 0x9AC6CDD7);
            PutU16(out_, 0);
            for (unsigned v : {0u, 0u, 1440u, 720u, 1440u}) PutU16(out_, v);
            PutU32(out_, 0);
            PutU16(out_, 0);
        }
        for (unsigned v : {1u, 9u, 0x300u}) PutU16(out_, v);
        PutU32(out_, 0);
        PutU16(out_, objects);
        PutU32(out_, 0);
        PutU16(out_, 0);
    }
    WmfBuilder& add(unsigned function, std::initializer_list<int> words) {
        PutU32(out_, std::uint32_t(3 + words.size()));
        PutU16(out_, function);
        for (int w : words) PutU16(out_, unsigned(w) & 0xFFFF);
        return *this;
    }
    // Ends with an opaque background mode, the marker where Play stops.
    std::vector<std::uint8_t> finish() {
        add(0x0102, {OPAQUE});
        add(0x0000, {});
        return out_;
    }

private:
    std::vector<std::uint8_t> out_;
};

QStringList Play(const std::vector<std::uint8_t>& wmf) {
    MetafileDC dc(DeviceCaps::forPixels(960, 960));
    PlayWmfRecords(&dc, wmf);
    return OpsBeforeEndMarker(*dc.data());
}

TEST(WmfRecordTest, ParametersArriveInTheirStoredOrder) {
    WmfBuilder wmf;
    wmf.add(0x020C, {720, 1440})                     // window extent: y, x
        .add(0x020B, {-5, -10})                      // window origin: y, x
        .add(0x041B, {40, 30, 20, 10})               // rectangle: bottom, right, top, left
        .add(0x0214, {6, 5})                         // move to: y, x
        .add(0x0213, {8, 7})                         // line to
        .add(0x0817, {0, 20, 20, 40, 40, 40, 0, 0})  // arc: end y, x, start y, x, then the box reversed
        .add(0x0325, {2, 1, 2, 3, 4});               // polyline: count, then x, y pairs
    EXPECT_EQ(Play(wmf.finish()), (QStringList{
                                      "SetWindowExt 1440,720",
                                      "SetWindowOrg -10,-5",
                                      "Rectangle 10,20,30,40",
                                      "MoveTo 5,6",
                                      "LineTo 7,8",
                                      "Arc 0,0,40,40 40,20 20,0 kind=0",
                                      "Polyline 1,2 3,4",
                                  }));
}

TEST(WmfRecordTest, ObjectsTakeTheLowestFreeSlot) {
    WmfBuilder wmf;
    wmf.add(0x02FA, {PS_SOLID, 1, 0, 0x00FF, 0})   // pen, slot 0: red
        .add(0x02FA, {PS_SOLID, 2, 0, 0xFF00, 0})  // pen, slot 1: green
        .add(0x01F0, {0})                          // delete slot 0
        .add(0x02FA, {PS_SOLID, 3, 0, 0, 0x00FF})  // pen, slot 0 again: blue
        .add(0x012D, {0})
        .add(0x012D, {1});
    EXPECT_EQ(Play(wmf.finish()),
              (QStringList{"SelectPen style=0 width=3 color=$FF0000", "SelectPen style=0 width=2 color=$00FF00"}));
}

TEST(WmfRecordTest, TextBytesReadInTheFontsCharacterSet) {
    std::vector<int> font = {-20, 0, 0, 0, 400};
    font.push_back(0);                      // italic, underline
    font.push_back(SHIFTJIS_CHARSET << 8);  // strike-out, character set
    font.push_back(0);
    font.push_back(0);
    font.push_back('I' | 'P' << 8);  // face "IPA"
    font.push_back('A');
    WmfBuilder wmf;
    auto& b = wmf.add(
        0x02FB, {font[0], font[1], font[2], font[3], font[4], font[5], font[6], font[7], font[8], font[9], font[10]});
    b.add(0x012D, {0});
    // Extended text out: y, x, 3 bytes, no options, "A" then 日 (0x93 0xFA),
    // and an advance for each byte.
    b.add(0x0A32, {200, 100, 3, 0, 'A' | 0x93 << 8, 0xFA, 10, 20, 5});
    EXPECT_EQ(Play(wmf.finish()), (QStringList{"SelectFont 'IPA' height=-20 width=0 esc=0 weight=400",
                                               "ExtTextOut 100,200 opt=0 'A日' dx=10,25"}));
}

TEST(WmfRecordTest, TheSizeComesFromThePlaceableHeaderOrTheWindow) {
    TMetafile placeable;
    LoadWinMetaFile(placeable, WmfBuilder().finish());
    EXPECT_EQ(placeable.MMWidth(), 2540);  // 1440 units at 1440 an inch
    EXPECT_EQ(placeable.MMHeight(), 1270);
    EXPECT_EQ(placeable.Width(), 96);

    TMetafile plain;
    LoadWinMetaFile(plain, WmfBuilder(false).add(0x020B, {0, 0}).add(0x020C, {48, 192}).finish());
    EXPECT_EQ(plain.Width(), 192);  // units taken as screen pixels
    EXPECT_EQ(plain.Height(), 48);
}

TEST(WmfRecordTest, MalformedFilesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"an EMF", FixtureBytes("emf-shapes.emf")});
    cases.push_back({"no size", WmfBuilder(false).add(0x0213, {1, 1}).finish()});
    {
        auto b = WmfBuilder().add(0x041B, {1, 2, 3, 4}).finish();
        SetU32(b, 22 + 18, 2);  // the first record claims fewer words than its head
        cases.push_back({"record below its head", b});
    }
    {
        auto b = WmfBuilder().add(0x041B, {1, 2, 3, 4}).finish();
        SetU32(b, 22 + 18, 100000);
        cases.push_back({"record past the end", b});
    }
    cases.push_back({"points past the record", WmfBuilder().add(0x0324, {50, 1, 2}).finish()});
    for (const Case& c : cases) {
        TMetafile picture;
        EXPECT_THROW(LoadWinMetaFile(picture, c.bytes), EInvalidGraphic) << c.name;
        EXPECT_TRUE(picture.Empty()) << c.name;
    }
}

}  // namespace
