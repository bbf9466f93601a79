// Font, pen and brush operations and the shapes, read back from the page's records.
#include "tests/recorder/DrawingFixture.h"
#include "tests/support/TestCaseName.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <limits>

using namespace kvplatform;

namespace {

struct SizeCase {
    double points;
    int height;
};

class FontSizeRounding : public DrawingTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FontSizeRounding, GivesTheNegativeHeightInPageUnitsRoundedHalfAway) {
    prev().FontSize(GetParam().points);
    EXPECT_EQ(canvas().Font().Height(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Points, FontSizeRounding,
                         ::testing::Values(SizeCase{10.5, -37}, SizeCase{12, -42}, SizeCase{9, -32}, SizeCase{0, 0},
                                           SizeCase{-9, 32}, SizeCase{72, -254}),
                         [](const auto& info) {
                             return TestCaseName((info.param.points < 0 ? "Minus" : "") +
                                                 QString::number(std::abs(info.param.points)).toStdString() + "pt");
                         });

TEST_F(DrawingTest, SizesThatAreNoNumberOrFitNoIntegerLeaveTheFontAlone) {
    prev().FontHeight(-50);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e300})
        prev().FontSize(bad);
    EXPECT_EQ(canvas().Font().Height(), -50);
}

struct PenCase {
    const char* name;
    TPenStyle style;  // set first
    int width;        // then this
    bool styleLast;   // or the other way round
    int expectedWidth;
};

class PenWidthRule : public DrawingTest, public ::testing::WithParamInterface<PenCase> {};

TEST_P(PenWidthRule, DashesAndDotsTurnAWidthOfOneIntoTheThinnestPen) {
    const PenCase& c = GetParam();
    if (c.styleLast) {
        prev().PenWidth(c.width);
        prev().PenStyle(c.style);
    } else {
        prev().LineStyle(c.style);
        prev().LineWidth(c.width);
    }
    EXPECT_EQ(canvas().Pen().Style(), c.style);
    EXPECT_EQ(canvas().Pen().Width(), c.expectedWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, PenWidthRule,
                         ::testing::Values(PenCase{"WidthOneAfterDash", psDash, 1, false, 0},
                                           PenCase{"WidthOneAfterDot", psDot, 1, false, 0},
                                           PenCase{"WidthOneAfterSolid", psSolid, 1, false, 1},
                                           PenCase{"WidthOneAfterDashDot", psDashDot, 1, false, 1},
                                           PenCase{"WidthTwoAfterDash", psDash, 2, false, 2},
                                           PenCase{"DashAfterWidthOne", psDash, 1, true, 0},
                                           PenCase{"DotAfterWidthOne", psDot, 1, true, 0},
                                           PenCase{"DotAfterWidthFive", psDot, 5, true, 5},
                                           PenCase{"DashDotDotAfterWidthOne", psDashDotDot, 1, true, 1},
                                           PenCase{"ClearAfterWidthOne", psClear, 1, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, RectanglesTakeBothXFirstAndDrawWithTheirOwnTools) {
    prev().PenColor(clBlue);
    prev().BrushStyle(bsSolid);
    prev().BrushColor(clYellow);
    mark();
    prev().Rectangle(100, 300, 50, 150);
    prev().FillRect(100, 300, 50, 150);
    prev().RectLine(100, 300, 50, 150);
    prev().FrameRect(100, 300, 50, 150);
    prev().Line(10, 20, 30, 40);
    const QStringList shapes =
        drawn().filter(QRegularExpression(QStringLiteral("^(Rectangle|FillRect|Polyline|FrameRect|MoveTo|LineTo)")));
    EXPECT_EQ(shapes, QStringList({QStringLiteral("Rectangle 100,50,300,150"),
                                   QStringLiteral("FillRect 100,50,300,150 style=0 color=$00FFFF hatch=0"),
                                   QStringLiteral("Polyline 100,50 300,50 300,150 100,150 100,50"),
                                   QStringLiteral("FrameRect 100,50,300,150 style=0 color=$00FFFF hatch=0"),
                                   QStringLiteral("MoveTo 10,30"), QStringLiteral("LineTo 20,40")}));
    EXPECT_TRUE(drawn("SelectPen").join(QString()).contains(QStringLiteral("color=$FF0000")));
}

TEST_F(DrawingTest, RectLineNeverFillsEvenWithASolidBrush) {
    prev().BrushStyle(bsSolid);
    mark();
    prev().RectLine(0, 10, 0, 10);
    EXPECT_TRUE(drawn("Rectangle").isEmpty());
    EXPECT_TRUE(drawn("FillRect").isEmpty());
    EXPECT_EQ(drawn("Polyline").size(), 1);
}

struct EllipseCase {
    int x, y, dx, dy;
    const char* box;
};

class EllipseBoxes : public DrawingTest, public ::testing::WithParamInterface<EllipseCase> {};

TEST_P(EllipseBoxes, HalvesAreRoundedHalfAwayAndTheBackgroundIsTransparent) {
    const EllipseCase& c = GetParam();
    if (c.dx == c.dy)
        prev().Circle(c.x, c.y, c.dx);
    else
        prev().Ellipse(c.x, c.y, c.dx, c.dy);
    const QStringList d = drawn();
    ASSERT_FALSE(d.isEmpty());
    EXPECT_EQ(d.last(), QStringLiteral("Ellipse ") + QLatin1String(c.box));
    EXPECT_EQ(ofKind(d, QStringLiteral("SetBkMode")).last(), QStringLiteral("SetBkMode 1"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, EllipseBoxes,
                         ::testing::Values(EllipseCase{500, 500, 5, 5, "497,497,503,503"},
                                           EllipseCase{500, 500, 100, 100, "450,450,550,550"},
                                           EllipseCase{0, 0, 3, 4, "-2,-2,2,2"},
                                           EllipseCase{100, 200, 40, 20, "80,190,120,210"}),
                         [](const auto& info) {
                             const EllipseCase& c = info.param;
                             return TestCaseName("At" + std::to_string(c.x) + "_" + std::to_string(c.y) + "Size" +
                                                 std::to_string(c.dx) + "x" + std::to_string(c.dy));
                         });

TEST_F(DrawingTest, FontOperationsChangeTheCanvasFont) {
    prev().FontName(QStringLiteral("ＭＳ 明朝"));
    prev().FontColor(clRed);
    prev().FontStyle(StyleBit(fsBold) | StyleBit(fsItalic));
    prev().FontCharset(SHIFTJIS_CHARSET);
    prev().FontHeight(-60);
    TFont& f = canvas().Font();
    EXPECT_EQ(f.Name(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(f.Color(), clRed);
    EXPECT_EQ(f.Style(), StyleBit(fsBold) | StyleBit(fsItalic));
    EXPECT_EQ(f.Charset(), SHIFTJIS_CHARSET);
    EXPECT_EQ(f.Height(), -60);
}

TEST_F(DrawingTest, FontAssignTakesTheHeightAsItStandsAndKeepsThePrintersResolution) {
    TFont source;  // a screen font: 96 pixels per inch
    source.SetName(QStringLiteral("ＭＳ 明朝"));
    source.SetHeight(-50);
    source.SetColor(clGreen);
    source.SetStyle(StyleBit(fsUnderline));
    prev().FontAssign(&source);
    TFont& f = canvas().Font();
    EXPECT_EQ(f.Height(), -50);
    EXPECT_EQ(f.Name(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(f.Color(), clGreen);
    EXPECT_EQ(f.Style(), StyleBit(fsUnderline));
    EXPECT_EQ(f.PixelsPerInch(), 180);
    prev().FontAssign(nullptr);
    EXPECT_EQ(f.Height(), -50);
}

TEST_F(RecorderTest, WithoutAPageCanvasTheOperationsDoNothing) {
    auto prev = makePrev();
    prev->FontSize(12);
    prev->FontCharset(SHIFTJIS_CHARSET);
    prev->BrushColor(clRed);
    prev->PenWidth(3);
    prev->Rectangle(0, 10, 0, 10);
    prev->Circle(5, 5, 5);
    prev->TextOutCC(0, 0, QStringLiteral("x"));
    prev->TextRectCC(0, 10, 0, 10, QStringLiteral("x"));
    prev->TextRectJust(0, 10, 0, 10, QStringLiteral("xy"));
    prev->TextRectFit(0, 10, 0, 10, 2, QStringLiteral("xy"));
    prev->TextSpecial(0, 0, 90, 100, QStringLiteral("x"));
    prev->ZipOut(QStringLiteral("1234567"), 0, 0, true, 0);
    EXPECT_EQ(prev->Canvas(), nullptr);
}

TEST_F(DrawingTest, ReversedAndHugeCoordinatesPassUnchecked) {
    prev().Rectangle(300, 100, 150, 50);
    prev().Circle(INT_MAX, INT_MIN, INT_MAX);
    prev().TextOutRB(INT_MIN, INT_MIN, QStringLiteral("x"));
    prev().TextRectFit(INT_MIN, INT_MAX, 0, 10, 1, QStringLiteral("xyz"));
    prev().TextRectJust(INT_MAX, INT_MIN, INT_MAX, INT_MIN, QStringLiteral("xyz"));
    EXPECT_EQ(drawn("Rectangle").value(0), QStringLiteral("Rectangle 300,150,100,50"));
}

}  // namespace
