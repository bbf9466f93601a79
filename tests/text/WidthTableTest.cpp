// Widths come from a per-font table and a rounding of our own: both must give
// what rounding each advance with the C library gives.
#include "kvprev/platform/text/Rounding.h"
#include "kvprev/platform/text/ScaledFont.h"
#include "tests/text/TextTestFonts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

using namespace kvplatform;

namespace {

TEST(RoundHalfAway, AgreesWithTheLibrary) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            1.4999999999999998,
                            4503599627370495.5,
                            4503599627370497.0,
                            9007199254740993.0,
                            -4503599627370495.5,
                            1e17 + 0.5,
                            3.9e18,
                            -3.9e18,
                            DBL_MIN,
                            -DBL_MIN,
                            1234.5,
                            18.5};
    for (double v : cases) EXPECT_EQ(RoundHalfAway(v), std::lround(v)) << v;
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> advance(-70000, 70000);
    for (int i = 0; i < 200000; ++i) {
        const double v = advance(random);
        ASSERT_EQ(RoundHalfAway(v), std::lround(v)) << v;
        const double half = std::floor(v) + 0.5;  // the ties
        ASSERT_EQ(RoundHalfAway(half), std::lround(half)) << half;
    }
}

struct WidthCase {
    const char* face;
    LONG height;
    LONG width;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.face << " " << c.height << " width " << c.width; }

class WidthTable : public testing::TestWithParam<WidthCase> {};

// Every character of the Basic Multilingual Plane, against the face's own advance.
TEST_P(WidthTable, EveryCharacterMeasuresItsRoundedAdvance) {
    const WidthCase c = GetParam();
    const ScaledFont font(MakeLogFont(QString::fromUtf8(c.face), c.height, c.width));
    const FontFace* face = font.face();
    ASSERT_NE(face, nullptr);
    const double scale = font.emSize() / face->metrics().unitsPerEm;
    QString all;
    long sum = 0;
    for (char32_t ch = 0; ch < 0x10000; ++ch) {
        if (ch >= 0xD800 && ch < 0xE000) continue;
        const int expected =
            int(std::lround(double(face->horizontalAdvance(face->glyphIndex(ch))) * scale * font.xScale()));
        ASSERT_EQ(font.charWidth(char16_t(ch)), expected) << std::hex << unsigned(ch);
        all.append(QChar(char16_t(ch)));
        sum += expected;
    }
    EXPECT_EQ(font.textExtent(all).cx, int(sum));
    EXPECT_EQ(font.layout(all).advance, double(sum));
}

INSTANTIATE_TEST_SUITE_P(Fonts, WidthTable,
                         testing::Values(WidthCase{"IPAGothic", -37, 0}, WidthCase{"IPAPGothic", -100, 0},
                                         WidthCase{"IPAPMincho", -7, 3}, WidthCase{"DejaVu Sans", -333, 23},
                                         WidthCase{"IPAGothic", 40, 10}));

}  // namespace
