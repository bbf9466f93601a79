#include "kvprev/platform/text/ScaledFont.h"
#include "tests/text/TextTestFonts.h"

#include <QPainterPath>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// IPAGothic at em 37: ascent 33, height 40; half-width 19 (18.5), full-width 37.
ScaledFont IpaGothic(LONG width = 0) { return ScaledFont(MakeLogFont(QStringLiteral("IPAGothic"), -37, width)); }
ScaledFont VerticalIpaGothic(LONG height = -37) {
    return ScaledFont(MakeLogFont(QStringLiteral("@IPAGothic"), height));
}

// Where each glyph's origin lands in line space.
QVector<QPointF> LinePositions(const PlacedGlyphs& run) {
    QVector<QPointF> out;
    for (const QPointF& p : run.positions) out.push_back(run.toLine.map(p));
    return out;
}

bool KeepsOrientation(const QTransform& t) { return t.map(QPointF(1, 0)).x() > 0 && t.m12() == 0; }
// Turned a quarter counter-clockwise on the screen: the glyph's x axis points up.
bool TurnsCounterClockwise(const QTransform& t) {
    const QPointF x = t.map(QPointF(1, 0)) - t.map(QPointF(0, 0));
    const QPointF y = t.map(QPointF(0, 1)) - t.map(QPointF(0, 0));
    return qFuzzyIsNull(x.x()) && x.y() < 0 && y.x() > 0 && qFuzzyIsNull(y.y());
}

TEST(HorizontalLayout, UsesNominalGlyphsAndRoundedAdvances) {
    const ScaledFont font = IpaGothic();
    const QString text = QStringLiteral("Aあfi");  // "fi" stays two glyphs: no ligatures
    const TextLayout layout = font.layout(text);
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedGlyphs& run = layout.runs[0];
    EXPECT_EQ(run.glyphs, OracleGlyphs(kIpaGothicFile, text));
    EXPECT_EQ(LinePositions(run), (QVector<QPointF>{{0, 33}, {19, 33}, {56, 33}, {75, 33}}));
    EXPECT_EQ(layout.advance, font.textExtent(text).cx);
    EXPECT_DOUBLE_EQ(run.font.pixelSize(), 37);
}

TEST(HorizontalLayout, GivenAdvancesReplaceTheFontsOwn) {
    const int dx[] = {30, 5, 12};
    const TextLayout layout = IpaGothic().layout(u"ABC", dx);
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_EQ(LinePositions(layout.runs[0]), (QVector<QPointF>{{0, 33}, {30, 33}, {35, 33}}));
    EXPECT_EQ(layout.advance, 47);
}

TEST(HorizontalLayout, NarrowedFontScalesPositionsAndGlyphsAlongTheLine) {
    const ScaledFont font = IpaGothic(10);  // xScale 10 / 18.5
    const TextLayout layout = font.layout(u"ああ");
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedGlyphs& run = layout.runs[0];
    EXPECT_EQ(LinePositions(run), (QVector<QPointF>{{0, 33}, {20, 33}}));
    EXPECT_DOUBLE_EQ(run.toLine.m11(), 10 / 18.5);
    EXPECT_DOUBLE_EQ(run.toLine.m22(), 1);
    EXPECT_EQ(layout.advance, 40);
}

TEST(HorizontalLayout, SurrogatePairIsOneGlyph) {
    const ScaledFont font = IpaGothic();
    const QString text = QString::fromUtf16(u"a\U00020B9Fb");  // 𠮟, outside the BMP
    ASSERT_EQ(text.size(), 4);
    const TextLayout layout = font.layout(text);
    ASSERT_EQ(layout.runs.size(), 1u);
    const QVector<quint32> expected = OracleGlyphs(kIpaGothicFile, text);
    ASSERT_EQ(expected.size(), 3);
    EXPECT_NE(expected[1], 0u);
    EXPECT_EQ(layout.runs[0].glyphs, expected);
    EXPECT_EQ(LinePositions(layout.runs[0]), (QVector<QPointF>{{0, 33}, {19, 33}, {56, 33}}));
    EXPECT_EQ(font.textExtent(text).cx, 19 + 37 + 19);

    const int dx[] = {10, 20, 5, 7};  // the pair advances by both of its entries
    EXPECT_EQ(LinePositions(font.layout(text, dx).runs[0]), (QVector<QPointF>{{0, 33}, {10, 33}, {35, 33}}));
}

TEST(HorizontalLayout, LoneSurrogateIsTheMissingGlyph) {
    const ScaledFont font = IpaGothic();
    const QString text = QString(QChar(u'a')) + QChar(char16_t(0xD842)) + QChar(u'b');
    const TextLayout layout = font.layout(text);
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_EQ(layout.runs[0].glyphs.size(), 3);
    EXPECT_EQ(layout.runs[0].glyphs[1], 0u);
    EXPECT_EQ(font.charWidth(char16_t(0xD842)), font.charWidth(char16_t(0xFFFF)));
}

TEST(HorizontalLayout, EmptyTextHasNoGlyphs) {
    const ScaledFont font = IpaGothic();
    const TextLayout layout = font.layout(QStringView());
    EXPECT_TRUE(layout.runs.empty());
    EXPECT_EQ(layout.advance, 0);
    EXPECT_EQ(font.textExtent(QStringView()), (SIZE{0, 40}));
}

TEST(LineDecoration, ComesFromThePostAndOs2Tables) {
    // IPAGothic at its design size: underline top -246, 104 thick; strike-out top 858, 160 thick.
    LOGFONTW lf = MakeLogFont(QStringLiteral("IPAGothic"), -2048);
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const TextLayout layout = ScaledFont(lf).layout(u"A");
    EXPECT_TRUE(layout.underline);
    EXPECT_TRUE(layout.strikeOut);
    EXPECT_DOUBLE_EQ(layout.underlineY, 1802 + 246 + 52);
    EXPECT_DOUBLE_EQ(layout.lineThickness, 104);
    EXPECT_DOUBLE_EQ(layout.strikeOutY, 1802 - 858 + 80);
    EXPECT_DOUBLE_EQ(layout.strikeOutThickness, 160);
}

TEST(VerticalLayout, JapanesePunctuationTakesVerticalFormsAndStandsUpright) {
    const QString text = QStringLiteral("ー「」、。");
    const TextLayout layout = VerticalIpaGothic().layout(text);
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedGlyphs& run = layout.runs[0];
    EXPECT_TRUE(TurnsCounterClockwise(run.toLine));
    EXPECT_EQ(run.glyphs, OracleVerticalGlyphs(kIpaGothicFile, text));
    const QVector<quint32> horizontal = OracleGlyphs(kIpaGothicFile, text);
    for (int i = 0; i < text.size(); ++i) EXPECT_NE(run.glyphs[i], horizontal[i]) << i;
    EXPECT_EQ(layout.advance, 5 * 37);
}

TEST(VerticalLayout, UprightGlyphsAreDrawnFromAFaceWhoseCharacterMapLeadsToThem) {
    // A PDF takes a glyph's text from its font's character map: the vertical
    // forms must be reachable from their characters there, and look the same.
    const QString text = QStringLiteral("ー「漢」。");
    const TextLayout layout = VerticalIpaGothic().layout(text);
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedGlyphs& run = layout.runs[0];
    ASSERT_TRUE(run.font.isValid());
    EXPECT_EQ(run.font.glyphIndexesForString(text), run.glyphs);
    const ScaledFont horizontal = IpaGothic();
    const QRawFont original = horizontal.layout(text).runs.at(0).font;
    EXPECT_NE(original.glyphIndexesForString(text), run.glyphs);
    for (quint32 glyph : run.glyphs) EXPECT_EQ(run.font.pathForGlyph(glyph), original.pathForGlyph(glyph)) << glyph;
    // Characters that lie turned keep their own glyph in the copy.
    EXPECT_EQ(run.font.glyphIndexesForString(QStringLiteral("A")), original.glyphIndexesForString(QStringLiteral("A")));
}

TEST(VerticalLayout, UprightGlyphFillsItsCellAlongTheLineCentredAcross) {
    // The em box of each glyph (its advance wide, ascender to descender high)
    // lands on [pen, pen + 2048] along the line and is centred on the cell's
    // middle across it; at em 2048 that is exact in design units.
    const ScaledFont font = VerticalIpaGothic(-2048);
    const TextLayout layout = font.layout(u"あい");
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedGlyphs& run = layout.runs[0];
    const double centre = font.textMetrics().tmHeight / 2.0;
    for (int i = 0; i < 2; ++i) {
        const QRectF emBox(run.positions[i] + QPointF(0, -1802), QSizeF(2048, 2048));
        const QRectF onLine = run.toLine.mapRect(emBox);
        EXPECT_DOUBLE_EQ(onLine.left(), 2048.0 * i);
        EXPECT_DOUBLE_EQ(onLine.width(), 2048);
        EXPECT_DOUBLE_EQ(onLine.center().y(), centre);
    }
}

TEST(VerticalLayout, NarrowingShortensCharactersAlongTheLineOnly) {
    // lfWidth half the average width: upright glyphs get half as tall on the
    // page (along the line) and keep their width across it.
    const ScaledFont font(MakeLogFont(QStringLiteral("@IPAGothic"), -2048, 512));
    EXPECT_EQ(font.charWidth(u'あ'), 1024);
    const TextLayout layout = font.layout(u"あ");
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedGlyphs& run = layout.runs[0];
    const QRectF onLine = run.toLine.mapRect(QRectF(run.positions[0] + QPointF(0, -1802), QSizeF(2048, 2048)));
    EXPECT_DOUBLE_EQ(onLine.left(), 0);
    EXPECT_DOUBLE_EQ(onLine.width(), 1024);
    EXPECT_DOUBLE_EQ(onLine.height(), 2048);
    EXPECT_EQ(layout.advance, 1024);
}

TEST(VerticalLayout, LatinLettersLieTurnedWithTheLine) {
    const ScaledFont font = VerticalIpaGothic();
    const TextLayout layout = font.layout(u"Ab1");
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_TRUE(KeepsOrientation(layout.runs[0].toLine));
    EXPECT_EQ(layout.runs[0].glyphs, OracleGlyphs(kIpaGothicFile, QStringLiteral("Ab1")));
    EXPECT_EQ(LinePositions(layout.runs[0]), (QVector<QPointF>{{0, 33}, {19, 33}, {38, 33}}));
}

TEST(VerticalLayout, HalfWidthKatakanaLieTurnedLikeOtherHalfWidthText) {
    const ScaledFont font = VerticalIpaGothic();
    const TextLayout layout = font.layout(u"ﾄﾗｸﾀ");
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_TRUE(KeepsOrientation(layout.runs[0].toLine));
    EXPECT_EQ(font.charWidth(u'ﾄ'), 19);
}

TEST(VerticalLayout, MixedTextSplitsIntoUprightAndTurnedRuns) {
    const ScaledFont font = VerticalIpaGothic();
    const TextLayout layout = font.layout(u"縦A書");
    ASSERT_EQ(layout.runs.size(), 2u);
    EXPECT_TRUE(KeepsOrientation(layout.runs[0].toLine));
    EXPECT_EQ(layout.runs[0].glyphs.size(), 1);
    EXPECT_TRUE(TurnsCounterClockwise(layout.runs[1].toLine));
    EXPECT_EQ(layout.runs[1].glyphs.size(), 2);
    // Lengths along the line: vertical advance for upright, horizontal for turned.
    EXPECT_EQ(font.charWidth(u'縦'), 37);
    EXPECT_EQ(font.charWidth(u'A'), 19);
    EXPECT_EQ(font.textExtent(u"縦A書").cx, 37 + 19 + 37);
    EXPECT_EQ(layout.advance, 37 + 19 + 37);
    EXPECT_DOUBLE_EQ(layout.runs[0].toLine.map(layout.runs[0].positions[0]).x(), 37);
}

}  // namespace
