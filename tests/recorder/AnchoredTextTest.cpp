// Text at nine anchors of a point and in nine alignments of a rectangle.
#include "tests/recorder/DrawingFixture.h"

#include <cmath>

using namespace kvplatform;

namespace {

using PointOp = void (TCustomkvPrev::*)(int, int, const QString&);
using RectOp = void (TCustomkvPrev::*)(int, int, int, int, const QString&);

struct PointCase {
    const char* name;
    PointOp op;
    int h, v;  // 0 none, 1 the ceiling of the half, 2 all of the width / the height of "Hg"
};

class PointAnchors : public DrawingTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointAnchors, PlaceTheTextsTopLeftCornerAndClearTheBrush) {
    const PointCase& c = GetParam();
    prev().FontName(QStringLiteral("ＭＳ ゴシック"));
    prev().FontHeight(-25);  // odd widths and heights, so the halves round up
    prev().BrushStyle(bsSolid);
    const QString text = QStringLiteral("AbcあＸ");
    const int w = canvas().TextWidth(text);
    const int h = canvas().TextHeight(QStringLiteral("Hg"));
    ASSERT_EQ(w % 2, 1);
    ASSERT_EQ(h % 2, 1);
    auto offset = [](int kind, int length) {
        return kind == 0 ? 0 : kind == 1 ? int(std::ceil(length / 2.0)) : length;
    };
    mark();
    (prev().*c.op)(1000, 500, text);
    const QStringList texts = drawn("ExtTextOut");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(
        texts[0],
        QStringLiteral("ExtTextOut %1,%2 opt=0 '%3'").arg(1000 - offset(c.h, w)).arg(500 - offset(c.v, h)).arg(text));
    EXPECT_EQ(canvas().Brush().Style(), bsClear);
}

INSTANTIATE_TEST_SUITE_P(Nine, PointAnchors,
                         ::testing::Values(PointCase{"LT", &TCustomkvPrev::TextOutLT, 0, 0},
                                           PointCase{"CT", &TCustomkvPrev::TextOutCT, 1, 0},
                                           PointCase{"RT", &TCustomkvPrev::TextOutRT, 2, 0},
                                           PointCase{"LC", &TCustomkvPrev::TextOutLC, 0, 1},
                                           PointCase{"CC", &TCustomkvPrev::TextOutCC, 1, 1},
                                           PointCase{"RC", &TCustomkvPrev::TextOutRC, 2, 1},
                                           PointCase{"LB", &TCustomkvPrev::TextOutLB, 0, 2},
                                           PointCase{"CB", &TCustomkvPrev::TextOutCB, 1, 2},
                                           PointCase{"RB", &TCustomkvPrev::TextOutRB, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, TheVerticalAnchorIsTheSameForEveryText) {
    prev().FontHeight(-37);
    const int h = canvas().TextHeight(QStringLiteral("Hg"));
    prev().TextOutLC(100, 200, QStringLiteral("ー"));
    prev().TextOutLC(300, 200, QStringLiteral("Ag"));
    prev().TextOutLB(500, 200, QStringLiteral("."));
    const QStringList t = drawn("ExtTextOut");
    ASSERT_EQ(t.size(), 3);
    const int centre = 200 - (h + 1) / 2;
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("ExtTextOut 100,%1 ").arg(centre))) << t[0].toStdString();
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("ExtTextOut 300,%1 ").arg(centre))) << t[1].toStdString();
    EXPECT_TRUE(t[2].startsWith(QStringLiteral("ExtTextOut 500,%1 ").arg(200 - h))) << t[2].toStdString();
}

TEST_F(DrawingTest, TextOutIsTextOutLTAndDrawsAmpersandsAsTheyAre) {
    prev().TextOut(10, 20, QStringLiteral("A&B"));
    EXPECT_EQ(drawn("ExtTextOut"), QStringList{QStringLiteral("ExtTextOut 10,20 opt=0 'A&B'")});
    EXPECT_TRUE(drawn("FillRect").isEmpty());
}

TEST_F(DrawingTest, AnEmptyTextDrawsNothingButStillClearsTheBrush) {
    prev().BrushStyle(bsSolid);
    prev().TextOutCC(10, 20, QString());
    prev().TextRectCC(0, 100, 0, 100, QString());
    prev().TextRectJust(0, 100, 0, 100, QString());
    prev().TextRectJustTate(0, 100, 0, 100, QString());
    prev().TextRectLCEx(0, 100, 0, 100, QString());
    prev().TextRectCCEx(0, 100, 0, 100, QString());
    EXPECT_TRUE(drawn("ExtTextOut").isEmpty());
    EXPECT_TRUE(drawn("SelectFont").size() <= 1);  // no derived font
    EXPECT_EQ(canvas().Brush().Style(), bsClear);
}

struct RectCase {
    const char* name;
    RectOp op;
    int h, v;  // 0 left/top, 1 centre, 2 right/bottom
};

class RectAlignments : public DrawingTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectAlignments, DrawOneClippedLineAlignedInTheBox) {
    const RectCase& c = GetParam();
    prev().FontName(QStringLiteral("ＭＳ ゴシック"));
    prev().FontHeight(-24);
    prev().BrushStyle(bsSolid);
    const QString text = QStringLiteral("Abc");
    const int w = canvas().TextWidth(text);
    const int h = canvas().TextExtent(text).cy;
    // The box 100..300 across, 50..150 down; DrawTextW centres with the integer half.
    const int x = c.h == 0 ? 100 : c.h == 1 ? 100 + (200 - w) / 2 : 300 - w;
    const int y = c.v == 0 ? 50 : c.v == 1 ? 50 + (100 - h) / 2 : 150 - h;
    mark();
    (prev().*c.op)(100, 300, 50, 150, text);
    const QStringList d = drawn();
    EXPECT_EQ(ofKind(d, QStringLiteral("ExtTextOut")),
              QStringList{QStringLiteral("ExtTextOut %1,%2 opt=4 'Abc' rect=100,50,300,150").arg(x).arg(y)});
    // Transparent background, brush left as it was.
    EXPECT_EQ(ofKind(d, QStringLiteral("SetBkMode")).last(), QStringLiteral("SetBkMode 1"));
    EXPECT_EQ(canvas().Brush().Style(), bsSolid);
}

INSTANTIATE_TEST_SUITE_P(Nine, RectAlignments,
                         ::testing::Values(RectCase{"LT", &TCustomkvPrev::TextRectLT, 0, 0},
                                           RectCase{"CT", &TCustomkvPrev::TextRectCT, 1, 0},
                                           RectCase{"RT", &TCustomkvPrev::TextRectRT, 2, 0},
                                           RectCase{"LC", &TCustomkvPrev::TextRectLC, 0, 1},
                                           RectCase{"CC", &TCustomkvPrev::TextRectCC, 1, 1},
                                           RectCase{"RC", &TCustomkvPrev::TextRectRC, 2, 1},
                                           RectCase{"LB", &TCustomkvPrev::TextRectLB, 0, 2},
                                           RectCase{"CB", &TCustomkvPrev::TextRectCB, 1, 2},
                                           RectCase{"RB", &TCustomkvPrev::TextRectRB, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, RectangleTextUnderlinesAfterAnAmpersandAndIgnoresLineBreaks) {
    prev().FontName(QStringLiteral("ＭＳ ゴシック"));
    prev().FontHeight(-24);
    prev().TextRectLT(0, 400, 0, 100, QStringLiteral("A&Bc&&d"));
    prev().TextRectLT(0, 400, 200, 300, QStringLiteral("one\r\ntwo"));
    const QStringList d = drawn();
    const QStringList t = ofKind(d, QStringLiteral("ExtTextOut"));
    ASSERT_EQ(t.size(), 2);
    EXPECT_TRUE(t[0].contains(QStringLiteral("'ABc&d'"))) << t[0].toStdString();
    EXPECT_TRUE(t[1].contains(QStringLiteral("'onetwo'"))) << t[1].toStdString();
    // The underline sits under "B", the second half-width character (12 units each).
    const QStringList bars = ofKind(d, QStringLiteral("FillRect"));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_TRUE(bars[0].startsWith(QStringLiteral("FillRect 12,"))) << bars[0].toStdString();
    EXPECT_TRUE(bars[0].section(QLatin1Char(' '), 1, 1).section(QLatin1Char(','), 2, 2) == QStringLiteral("24"));
}

}  // namespace
