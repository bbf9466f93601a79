// Pixel layouts no fixture program writes: run-length data with jumps and
// literal runs (RLE8, RLE4), bit fields with unusual masks, and the kinds
// that are refused. The files are assembled here byte by byte.
#include "PictureTestSupport.h"

#include "kvprev/platform/pictures/Bitmap.h"
#include "kvprev/platform/pictures/PictureError.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    DWORD compression = BI_RGB;
    std::vector<DWORD> masks{};  // after the header, for bit fields
    int colors = 0;              // colour table entries (index i has blue = i)
    std::vector<std::uint8_t> pixels{};
};

std::vector<std::uint8_t> MakeBmp(const BmpLayout& s) {
    std::vector<std::uint8_t> out{'B', 'M'};
    const std::uint32_t offset = std::uint32_t(14 + 40 + 4 * s.masks.size() + 4 * std::size_t(s.colors));
    PutU32(out, std::uint32_t(offset + s.pixels.size()));
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, 40);
    PutU32(out, std::uint32_t(s.width));
    PutU32(out, std::uint32_t(s.height));
    PutU16(out, 1);
    PutU16(out, unsigned(s.bitCount));
    PutU32(out, s.compression);
    PutU32(out, std::uint32_t(s.pixels.size()));
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, std::uint32_t(s.colors));
    PutU32(out, 0);
    for (DWORD m : s.masks) PutU32(out, m);
    for (int i = 0; i < s.colors; ++i) PutU32(out, std::uint32_t(i));
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

// Palette indexes of picture row y (from the top).
std::vector<int> Indexes(const TDib& dib, int y) {
    std::vector<int> out;
    const std::uint8_t* row = dib.ScanLine(y);
    for (int x = 0; x < dib.Width(); ++x)
        out.push_back(dib.BitCount() == 8 ? row[x] : (x & 1 ? row[x / 2] & 0xF : row[x / 2] >> 4));
    return out;
}

TDib Decode(const BmpLayout& layout) { return DecodeBmp(MakeBmp(layout)); }

TEST(RunLengthTest, Rle8RunsJumpsAndLiteralRuns) {
    BmpLayout s{.width = 6, .height = 3, .bitCount = 8, .compression = BI_RLE8, .colors = 8};
    s.pixels = {
        3, 1, 0, 3, 2, 3, 4, 0,  // bottom row: three 1s, then literal 2 3 4 (padded)
        0, 0,                    // end of line
        0, 2, 2, 1,              // jump right 2, up 1: to x 2 of the top row
        2, 5,                    // two 5s
        9, 6,                    // run longer than the row: cut at its end
        0, 1,                    // end of bitmap
    };
    const TDib dib = Decode(s);
    EXPECT_EQ(Indexes(dib, 2), (std::vector<int>{1, 1, 1, 2, 3, 4}));
    EXPECT_EQ(Indexes(dib, 1), (std::vector<int>{0, 0, 0, 0, 0, 0}));  // skipped by the jump
    EXPECT_EQ(Indexes(dib, 0), (std::vector<int>{0, 0, 5, 5, 6, 6}));
}

TEST(RunLengthTest, Rle4AlternatesNibblesInRunsAndLiterals) {
    BmpLayout s{.width = 7, .height = 1, .bitCount = 4, .compression = BI_RLE4, .colors = 16};
    s.pixels = {
        4, 0x12,              // 1 2 1 2
        0, 3,    0x34, 0x50,  // literal 3 4 5: two bytes, already even
        0, 1,
    };
    EXPECT_EQ(Indexes(Decode(s), 0), (std::vector<int>{1, 2, 1, 2, 3, 4, 5}));
}

TEST(RunLengthTest, RowsMayEndWithoutAnEndOfBitmapMark) {
    BmpLayout s{.width = 2, .height = 2, .bitCount = 8, .compression = BI_RLE8, .colors = 4};
    s.pixels = {2, 1, 0, 0, 2, 3, 0, 0};
    EXPECT_EQ(Indexes(Decode(s), 0), (std::vector<int>{3, 3}));
}

TEST(RunLengthTest, BrokenRunLengthDataIsRefused) {
    struct Case {
        const char* name;
        BmpLayout layout;
    };
    const Case cases[] = {
        {"ends inside the picture",
         {.width = 4, .height = 2, .bitCount = 8, .compression = BI_RLE8, .colors = 2, .pixels = {4, 1, 0, 0}}},
        {"literal run past the data",
         {.width = 4, .height = 1, .bitCount = 8, .compression = BI_RLE8, .colors = 2, .pixels = {0, 4, 1, 1}}},
        {"jump without its bytes",
         {.width = 4, .height = 1, .bitCount = 8, .compression = BI_RLE8, .colors = 2, .pixels = {0, 2, 1}}},
        {"top row first",
         {.width = 4, .height = -1, .bitCount = 8, .compression = BI_RLE8, .colors = 2, .pixels = {4, 1, 0, 1}}},
        {"RLE8 with 4 bits",
         {.width = 4, .height = 1, .bitCount = 4, .compression = BI_RLE8, .colors = 2, .pixels = {4, 1, 0, 1}}},
    };
    for (const Case& c : cases) EXPECT_THROW(Decode(c.layout), EInvalidGraphic) << c.name;
}

TEST(BitFieldsTest, SixteenBitsWithAlphaBecomeThirtyTwoBitsWithAlpha) {
    // A4 R4 G4 B4: opaque red, then half-transparent white.
    BmpLayout s{.width = 2,
                .height = 1,
                .bitCount = 16,
                .compression = BI_ALPHABITFIELDS,
                .masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
                .pixels = {0x00, 0xFF, 0xFF, 0x8F}};
    const TDib dib = Decode(s);
    ASSERT_EQ(dib.BitCount(), 32);
    EXPECT_TRUE(dib.HasAlpha());
    const QImage image = dib.ToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(255, 255, 255, 136));
}

TEST(BitFieldsTest, WideMasksScaleToEightBits) {
    // 10-10-10 bits: red full, green half, blue zero.
    const DWORD pixel = (0x3FFu << 20) | (0x200u << 10);
    BmpLayout s{.width = 1,
                .height = 1,
                .bitCount = 32,
                .compression = BI_BITFIELDS,
                .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                .pixels = {std::uint8_t(pixel), std::uint8_t(pixel >> 8), std::uint8_t(pixel >> 16),
                           std::uint8_t(pixel >> 24)}};
    const TDib dib = Decode(s);
    EXPECT_FALSE(dib.HasAlpha());
    EXPECT_EQ(dib.ToImage().pixel(0, 0), qRgb(255, 128, 0));
}

TEST(BitFieldsTest, SixteenBitsWithoutMasksAreFiveFiveFive) {
    BmpLayout s{.width = 2, .height = 1, .bitCount = 16, .pixels = {0x00, 0x7C, 0x1F, 0x00}};
    const TDib dib = Decode(s);
    ASSERT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.ToImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(dib.ToImage().pixel(1, 0), qRgb(0, 0, 255));
}

TEST(BitmapKindsTest, UnsupportedKindsAreRefused) {
    struct Case {
        const char* name;
        BmpLayout layout;
    };
    const Case cases[] = {
        {"2 bits", {.width = 4, .height = 1, .bitCount = 2, .pixels = {0, 0, 0, 0}}},
        {"64 bits", {.width = 1, .height = 1, .bitCount = 64, .pixels = std::vector<std::uint8_t>(8)}},
        {"embedded JPEG", {.width = 1, .height = 1, .bitCount = 24, .compression = BI_JPEG, .pixels = {0, 0, 0, 0}}},
        {"bit fields with 24 bits",
         {.width = 1,
          .height = 1,
          .bitCount = 24,
          .compression = BI_BITFIELDS,
          .masks = {0xFF0000, 0xFF00, 0xFF},
          .pixels = {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) EXPECT_THROW(Decode(c.layout), EInvalidGraphic) << c.name;

    std::vector<std::uint8_t> oddHeader = MakeBmp({.width = 1, .height = 1, .bitCount = 24, .pixels = {0, 0, 0, 0}});
    SetU32(oddHeader, 14, 44);
    EXPECT_THROW(DecodeBmp(oddHeader), EInvalidGraphic);
}

TEST(BitmapKindsTest, AShortColourTableLeavesTheRestBlack) {
    BmpLayout s{.width = 2, .height = 1, .bitCount = 8, .colors = 2, .pixels = {1, 200, 0, 0}};
    const TDib dib = Decode(s);
    EXPECT_EQ(dib.Palette().size(), 256u);
    EXPECT_EQ(dib.ToImage().pixel(0, 0), qRgb(0, 0, 1));
    EXPECT_EQ(dib.ToImage().pixel(1, 0), qRgb(0, 0, 0));
}

}  // namespace
