// DrawTextW: single line, alignment, clipping and the "&" prefix.
#include "Recording.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// Records DrawTextW calls as lines of text and compares them with positions worked out from a
// separate measurement. measure and drawText have to set the same font height, since the expected
// offsets come from one and the recorded ones from the other. The tests cover the nine alignments,
// the prefix character, clipping, line breaks and degenerate rectangles.
struct Measured {
    int width;
    int height;
    int ascent;
};

Measured measure(const QString& text) {
    InfoDC dc(PageUnitDevice());
    TCanvas c;
    c.SetHandle(&dc);
    c.Font().SetHeight(-37);
    // This call comes before GetTextMetricsW, which asks the context directly and so depends on
    // the canvas's font having been selected into it.
    const SIZE s = c.TextExtent(text);
    TEXTMETRICW tm;
    GetTextMetricsW(&dc, &tm);
    c.SetHandle(nullptr);
    return Measured{s.cx, s.cy, tm.tmAscent};
}

// The rectangle is taken by value, so whatever DrawTextW writes into it stays out of the caller's
// copy.
QStringList drawText(const QString& text, RECT rect, UINT format) {
    return RecordOps([&](TCanvas& c) {
        c.Font().SetHeight(-37);
        // DrawTextW is given the bare handle and bypasses the canvas, so the font has to be
        // selected explicitly first.
        c.RequireFont();
        DrawTextW(c.Handle(), wstr(text), -1, &rect, format);
    });
}

struct AlignCase {
    UINT format;
    int xFromLeft;  // 0 left, 1 centre, 2 right
    int yFromTop;   // 0 top, 1 centre, 2 bottom
};

class DrawTextAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(DrawTextAlign, PlacesTheLineInTheRectangle) {
    const AlignCase& c = GetParam();
    const RECT r{100, 200, 1100, 400};
    const Measured m = measure(QStringLiteral("Hg印刷"));
    // A text 300 wide, for example, would start at 100 when left aligned, at 100 + (1000 - 300) /
    // 2 = 450 when centred and at 1100 - 300 = 800 when right aligned.
    const int x = c.xFromLeft == 0 ? 100 : c.xFromLeft == 1 ? 100 + (1000 - m.width) / 2 : 1100 - m.width;
    const int y = c.yFromTop == 0 ? 200 : c.yFromTop == 1 ? 200 + (200 - m.height) / 2 : 400 - m.height;
    const QStringList text = OpsOfKind(drawText(QStringLiteral("Hg印刷"), r, c.format), "ExtTextOut");
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text[0], QStringLiteral("ExtTextOut %1,%2 opt=4 'Hg印刷' rect=100,200,1100,400").arg(x).arg(y));
}

// Test names may hold only letters, digits and underscores, and must be unique; row plus column
// gives both, such as MiddleCentre for {37, 1, 1}.
std::string AlignName(const ::testing::TestParamInfo<AlignCase>& info) {
    static const char* const rows[] = {"Top", "Middle", "Bottom"};
    static const char* const columns[] = {"Left", "Centre", "Right"};
    return std::string(rows[info.param.yFromTop]) + columns[info.param.xFromLeft];
}

// The formats are sums: 32 is in each case, 1 or 2 moves the text across and 4 or 8 moves it down,
// so 37 = 32 + 4 + 1 is the middle of both.
INSTANTIATE_TEST_SUITE_P(NineWays, DrawTextAlign,
                         ::testing::Values(AlignCase{32, 0, 0}, AlignCase{33, 1, 0}, AlignCase{34, 2, 0},
                                           AlignCase{36, 0, 1}, AlignCase{37, 1, 1}, AlignCase{38, 2, 1},
                                           AlignCase{40, 0, 2}, AlignCase{41, 1, 2}, AlignCase{42, 2, 2}),
                         AlignName);

TEST(DrawText, AmpersandUnderlinesTheNextCharacterAndTwoDrawOne) {
    const Measured a = measure(QStringLiteral("A"));
    const Measured ab = measure(QStringLiteral("AB"));
    const QStringList ops = drawText(QStringLiteral("A&B&&C"), RECT{0, 0, 1000, 100}, DT_SINGLELINE);
    EXPECT_EQ(OpsOfKind(ops, "ExtTextOut"), QStringList{"ExtTextOut 0,0 opt=4 'AB&C' rect=0,0,1000,100"});
    const QStringList bars = OpsOfKind(ops, "FillRect");
    ASSERT_EQ(bars.size(), 1);
    // The bar runs from the end of "A" to the end of "AB", one unit below the ascent. Its bottom
    // edge is left unchecked, as the compared prefix stops after the right edge.
    EXPECT_TRUE(bars[0].startsWith(QStringLiteral("FillRect %1,%2,%3,").arg(a.width).arg(a.ascent + 1).arg(ab.width)))
        << bars[0].toStdString();
}

TEST(DrawText, NoPrefixDrawsTheAmpersandAndNoClipLeavesTheRectangle) {
    // The rectangle is kept small so that clipping would matter; with DT_NOCLIP the recorded run
    // has opt=0 and no rectangle.
    const QStringList ops =
        drawText(QStringLiteral("A&B"), RECT{0, 0, 10, 10}, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    EXPECT_EQ(OpsOfKind(ops, "ExtTextOut"), QStringList{"ExtTextOut 0,0 opt=0 'A&B'"});
    EXPECT_TRUE(OpsOfKind(ops, "FillRect").isEmpty());
}

TEST(DrawText, SingleLineIgnoresLineBreaksAndMultiLineStacksLines) {
    EXPECT_EQ(OpsOfKind(drawText(QStringLiteral("ab\r\ncd"), RECT{0, 0, 1000, 500}, DT_SINGLELINE), "ExtTextOut"),
              QStringList{"ExtTextOut 0,0 opt=4 'abcd' rect=0,0,1000,500"});
    const Measured m = measure(QStringLiteral("x"));
    // The second line is one text height lower, while both lines keep the whole rectangle as their
    // clip.
    EXPECT_EQ(OpsOfKind(drawText(QStringLiteral("ab\r\ncd"), RECT{0, 0, 1000, 500}, 0), "ExtTextOut"),
              (QStringList{"ExtTextOut 0,0 opt=4 'ab' rect=0,0,1000,500",
                           QStringLiteral("ExtTextOut 0,%1 opt=4 'cd' rect=0,0,1000,500").arg(m.height)}));
}

TEST(DrawText, EmptyTextAndReversedRectangleDrawNoText) {
    EXPECT_TRUE(OpsOfKind(drawText(QString(), RECT{0, 0, 100, 100}, DT_SINGLELINE), "ExtTextOut").isEmpty());
    RECT calc{10, 10, 10, 10};
    InfoDC dc(PageUnitDevice());
    // DT_CALCRECT measures instead of drawing: the empty rectangle is widened to fit the text, and
    // the return value is the text height.
    EXPECT_GT(DrawTextW(&dc, u"abc", -1, &calc, DT_SINGLELINE | DT_CALCRECT), 0);
    EXPECT_GT(calc.right, 10);
    // A reversed rectangle still records a clipped run: the clip itself is empty.
    const QStringList ops = drawText(QStringLiteral("abc"), RECT{100, 100, 0, 0}, DT_SINGLELINE);
    EXPECT_EQ(OpsOfKind(ops, "ExtTextOut").size(), 1);
}

}  // namespace
