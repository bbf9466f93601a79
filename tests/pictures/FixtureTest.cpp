// Every fixture written by another program loads through the picture holder
// as the kind its extension names, reports its size, and matches that
// program's own rendering of it.
#include "PictureTestSupport.h"

#include "kvprev/platform/pictures/Bitmap.h"
#include "kvprev/platform/pictures/GifImage.h"
#include "kvprev/platform/pictures/Icon.h"
#include "kvprev/platform/pictures/JpegImage.h"
#include "kvprev/platform/pictures/Picture.h"
#include "kvprev/platform/pictures/PngImage.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

using namespace kvplatform;

namespace {

enum class Kind { Bitmap, Icon, Jpeg, Png, Gif };

bool IsKind(const TGraphic* g, Kind kind) {
    switch (kind) {
        case Kind::Bitmap: return dynamic_cast<const TBitmap*>(g) != nullptr;
        case Kind::Icon: return dynamic_cast<const TIcon*>(g) != nullptr;
        case Kind::Jpeg: return dynamic_cast<const TJPEGImage*>(g) != nullptr;
        case Kind::Png: return dynamic_cast<const TPngImage*>(g) != nullptr;
        case Kind::Gif: return dynamic_cast<const TGIFImage*>(g) != nullptr;
    }
    return false;
}

struct Fixture {
    const char* file;
    Kind kind;
    int width;
    int height;
    bool transparent;
    int tolerance;  // largest channel difference from the reference render
};

// Lossless kinds match exactly, except where the reference program may round
// differently when it widens 5- and 6-bit or narrows 16-bit channels; JPEG
// leaves room for a step of difference between decoder builds.
const Fixture kFixtures[] = {
    {"bmp-1bit.bmp", Kind::Bitmap, 37, 23, false, 0},       {"bmp-4bit.bmp", Kind::Bitmap, 37, 23, false, 0},
    {"bmp-8bit.bmp", Kind::Bitmap, 37, 23, false, 0},       {"bmp-8bit-rle.bmp", Kind::Bitmap, 37, 23, false, 0},
    {"bmp-24bit.bmp", Kind::Bitmap, 37, 23, false, 0},      {"bmp-24bit-topdown.bmp", Kind::Bitmap, 37, 23, false, 0},
    {"bmp-32bit-alpha.bmp", Kind::Bitmap, 37, 23, true, 0}, {"bmp-16bit-565.bmp", Kind::Bitmap, 37, 23, false, 1},
    {"bmp-os2-4bit.bmp", Kind::Bitmap, 37, 23, false, 0},   {"png-palette.png", Kind::Png, 37, 23, false, 0},
    {"png-palette-trns.png", Kind::Png, 37, 23, true, 0},   {"png-grey-2bit.png", Kind::Png, 37, 23, false, 0},
    {"png-grey-alpha.png", Kind::Png, 37, 23, true, 0},     {"png-rgba.png", Kind::Png, 37, 23, true, 0},
    {"png-rgb16.png", Kind::Png, 37, 23, false, 1},         {"png-rgba16.png", Kind::Png, 37, 23, true, 1},
    {"png-interlaced.png", Kind::Png, 37, 23, true, 0},     {"jpeg-baseline.jpg", Kind::Jpeg, 37, 23, false, 2},
    {"jpeg-progressive.jpg", Kind::Jpeg, 37, 23, false, 2}, {"jpeg-444.jpeg", Kind::Jpeg, 37, 23, false, 2},
    {"jpeg-grey.jpg", Kind::Jpeg, 37, 23, false, 2},        {"jpeg-cmyk.jpg", Kind::Jpeg, 37, 23, false, 2},
    {"gif-plain.gif", Kind::Gif, 37, 23, false, 0},         {"gif-transparent.gif", Kind::Gif, 37, 23, true, 0},
    {"gif-interlaced.gif", Kind::Gif, 37, 23, false, 0},    {"gif-animated.gif", Kind::Gif, 37, 23, false, 0},
    {"icon-32bit.ico", Kind::Icon, 32, 32, true, 0},        {"icon-4bit-mask.ico", Kind::Icon, 32, 32, true, 0},
    {"icon-png.ico", Kind::Icon, 48, 48, true, 0},
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.file; }

class FixtureTest : public testing::TestWithParam<Fixture> {};

TEST_P(FixtureTest, LoadsWithItsSizeAndMatchesTheReferenceRender) {
    const Fixture& f = GetParam();
    TPicture picture;
    picture.LoadFromFile(FixturePath(f.file));
    const TGraphic* graphic = picture.Graphic();
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(IsKind(graphic, f.kind));
    EXPECT_FALSE(graphic->Empty());
    EXPECT_EQ(graphic->Width(), f.width);
    EXPECT_EQ(graphic->Height(), f.height);
    EXPECT_EQ(picture.Width(), f.width);
    EXPECT_EQ(picture.Height(), f.height);
    EXPECT_EQ(graphic->Transparent(), f.transparent);

    const auto* raster = dynamic_cast<const TRasterGraphic*>(graphic);
    ASSERT_NE(raster, nullptr);
    const QImage image = raster->Image();
    EXPECT_EQ(image.hasAlphaChannel(), f.transparent);
    const QImage reference(FixturePath(QFileInfo(f.file).completeBaseName() + ".ref.png"));
    ASSERT_FALSE(reference.isNull());
    const int difference = MaxChannelDifference(image, reference);
    EXPECT_GE(difference, 0) << "size differs from the reference";
    EXPECT_LE(difference, f.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FixtureTest, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The readers load the same bytes without the holder, and keep the depth of
// what the file stores where a bitmap can hold it.
struct Depth {
    const char* file;
    int bitCount;
};

TEST(FixtureDepthTest, BitmapsKeepTheirStoredDepth) {
    const Depth cases[] = {
        {"bmp-1bit.bmp", 1},   {"bmp-4bit.bmp", 4},         {"bmp-8bit.bmp", 8},       {"bmp-8bit-rle.bmp", 8},
        {"bmp-24bit.bmp", 24}, {"bmp-32bit-alpha.bmp", 32}, {"bmp-16bit-565.bmp", 24}, {"bmp-os2-4bit.bmp", 4},
    };
    for (const Depth& c : cases) {
        TBitmap bitmap;
        bitmap.LoadFromBuffer(FixtureBytes(c.file));
        EXPECT_EQ(bitmap.Dib().BitCount(), c.bitCount) << c.file;
        EXPECT_EQ(bitmap.Palette().size(), c.bitCount <= 8 ? std::size_t(1) << c.bitCount : 0u) << c.file;
    }
}

TEST(FixtureDepthTest, GreyJpegBecomesEightBitsWithAGreyRamp) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(FixturePath("jpeg-grey.jpg"));
    jpeg.DIBNeeded();
    ASSERT_EQ(jpeg.Dib().BitCount(), 8);
    EXPECT_EQ(jpeg.Dib().Palette()[200], (RGBQUAD{200, 200, 200, 0}));
}

}  // namespace
