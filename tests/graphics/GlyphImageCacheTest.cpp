// Large glyphs come from cached images that look as Qt's own outline filling
// does, and the cache keeps to its cap whatever is drawn.
#include "kvprev/platform/graphics/GlyphImageCache.h"
#include "kvprev/platform/graphics/PicturePaint.h"
#include "kvprev/platform/graphics/RenderTargets.h"
#include "kvprev/platform/text/FaceSubstitution.h"

#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

using namespace kvplatform;

namespace {

// Draws the same glyphs through Qt and through GlyphImageCache and compares the two images by
// total darkness and by mean pixel difference. Further tests check which transforms the cache
// declines, that its size stays under the cap while sizes and colours vary, and that painting a
// huge glyph hardly grows the shared cache. The font is built without hinting, so outlines are not
// fitted to the pixel grid at one particular size.
QRawFont gothic(double pixels) {
    QFont font(SubstituteFaceName(QStringLiteral("ＭＳ ゴシック")));
    font.setPixelSize(int(pixels));
    font.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(font);
}

// The image holds size times dpr real pixels but is painted in logical ones: 200 by 200 at ratio 2
// has 400 by 400 pixels. The white fill matters because ink counts whatever is darker than white.
QImage blank(QSize size, double dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    return image;
}

// The result runs from 0 for equal images to 255 for black against white. Both images must have
// the same size, because b is read at a's coordinates.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

// A white pixel adds 0 and a black one 255, so antialiased edges count in proportion to their
// coverage.
long long ink(const QImage& image) {
    long long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += 255 - qGray(image.pixel(x, y));
    return n;
}

struct GlyphCase {
    const char* name;
    double pixels;  // em, logical units
    double scale;   // logical -> painter units
    double dpr;
    QPointF origin;
};

class GlyphImages : public testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphImages, LookLikeQtsOutlineFilling) {
    const GlyphCase& c = GetParam();
    const QRawFont font = gothic(c.pixels);
    const QVector<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("印刷Ag"));
    QVector<QPointF> positions;
    double x = 0;
    // Glyph positions lie on the baseline, so y is the ascent, which puts the top of the line at
    // 0. Afterwards x holds the width of the whole run, which sizes the image below.
    for (const QPointF& a : font.advancesForGlyphIndexes(glyphs)) {
        positions.append(QPointF(x, font.ascent()));
        x += a.x();
    }
    // The 20 spare pixels take up the shift by the origin, which is largest in the zoomed case:
    // 2.9 * 3.7 = 10.73.
    const QSize size(int(std::ceil(x * c.scale)) + 20, int(std::ceil((font.ascent() + font.descent()) * c.scale)) + 20);
    // QTransform applies the left factor first, so the origin is scaled as well: 3.3, 7.6 at scale
    // 0.9 lands on 2.97, 6.84.
    const QTransform toLogical =
        QTransform::fromTranslate(c.origin.x(), c.origin.y()) * QTransform::fromScale(c.scale, c.scale);

    QImage qt = blank(size, c.dpr);
    {
        QPainter p(&qt);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.setTransform(toLogical);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p.setPen(Qt::black);
        p.drawGlyphRun(QPointF(0, 0), run);
    }
    GlyphImageCache cache;
    QImage cached = blank(size, c.dpr);
    {
        QPainter p(&cached);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Unlike Qt's painter above, this one keeps its identity transform, and the mapping is
        // passed to draw as an argument.
        ASSERT_TRUE(cache.draw(p, font, glyphs, positions, toLogical, Qt::black));
    }
    // An empty cache would mean that the comparison below says nothing about cached images.
    EXPECT_GT(cache.count(), 0u);
    // Images are kept per quarter pixel of offset: edges move by an eighth of a pixel at most.
    EXPECT_NEAR(double(ink(cached)) / double(ink(qt)), 1.0, 0.005);
    // Equal ink could still hide glyphs in the wrong place; the per-pixel difference catches that.
    EXPECT_LT(meanDifference(qt, cached), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlyphImages,
                         testing::Values(GlyphCase{"page_width_at_ratio_2", 37, 0.9, 2, QPointF(3.3, 7.6)},
                                         GlyphCase{"large_at_ratio_1", 100, 1, 1, QPointF(0.5, 0.25)},
                                         GlyphCase{"zoomed_heading", 60, 3.7, 1, QPointF(1.1, 2.9)}),
                         [](const testing::TestParamInfo<GlyphCase>& info) { return std::string(info.param.name); });

TEST(GlyphImageCache, LeavesSmallTurnedAndPdfTextToQt) {
    const QRawFont font = gothic(40);
    const QVector<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("A"));
    const QVector<QPointF> positions{QPointF(0, 40)};
    GlyphImageCache cache;
    QImage image = blank(QSize(200, 200), 1);
    QPainter p(&image);
    EXPECT_FALSE(cache.draw(p, font, glyphs, positions, QTransform(), Qt::black));  // Qt caches 40 px itself
    QTransform turned;
    turned.rotate(30);
    // Scaling by 3 makes the text 120 pixels high, so smallness cannot be the reason for declining
    // it; the same holds for the mirrored case.
    turned.scale(3, 3);
    EXPECT_FALSE(cache.draw(p, font, glyphs, positions, turned, Qt::black));
    EXPECT_FALSE(cache.draw(p, font, glyphs, positions, QTransform::fromScale(3, -3), Qt::black));
    EXPECT_EQ(cache.count(), 0u);
}

// Many sizes and colours of many glyphs: old images go, the cap holds.
TEST(GlyphImageCache, NeverGrowsPastItsCap) {
    GlyphImageCache cache(2u << 20);
    const QRawFont font = gothic(100);
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    const QString text = QStringLiteral("日本語の印刷速度を測る文です請求書第号品目数量");
    // Positions are counted by character and glyphs come from the font, so draw relies on this
    // text giving one glyph per character.
    for (int i = 0; i < text.size(); ++i) positions.append(QPointF(i * 100, 100));
    glyphs = font.glyphIndexesForString(text);
    QImage image = blank(QSize(800, 300), 1);
    QPainter p(&image);
    // Scales run from 1.0 to 2.9 in two colours, 40 draws in all, and the cap is checked after
    // each one rather than only at the end.
    for (int size = 0; size < 20; ++size)
        for (QRgb color : {qRgb(0, 0, 0), qRgb(0, 0, 128)}) {
            ASSERT_TRUE(
                cache.draw(p, font, glyphs, positions, QTransform::fromScale(1 + size * 0.1, 1 + size * 0.1), color));
            ASSERT_LE(cache.bytes(), cache.cap());
        }
    EXPECT_GT(cache.count(), 0u);
}

// A single character 2,000 page units high at the preview's largest zoom:
// drawn from its outline, clipped to the view, and nothing kept.
TEST(GlyphImageCache, AHugeGlyphIsDrawnWithoutBeingKept) {
    TMetafile picture;
    picture.SetMMWidth(21000);
    picture.SetMMHeight(29700);
    InfoDC reference(DeviceCaps::forPixels(2100, 2970, 254, 254));
    {
        TMetafileCanvas c(&picture, &reference);
        c.Font().SetName(QStringLiteral("ＭＳ 明朝"));
        c.Font().SetHeight(-2000);
        c.Brush().SetStyle(bsClear);
        c.TextOut(0, 0, QStringLiteral("印"));
    }
    GlyphImageCache& shared = GlyphImageCache::shared();
    // The shared cache may already hold images from earlier painting, so growth is measured
    // against this starting point.
    const std::size_t before = shared.bytes();
    // The largest zoom: twice the width of a 1920-pixel screen, at ratio 2; only a window's worth is painted.
    QImage view = blank(QSize(960, 540), 2);
    QPainter p(&view);
    // The page is scaled by 3840 / 2100 = 1.83, so the 2000-unit character is about 3657 logical
    // pixels high, or some 7300 real ones at ratio 2.
    PaintPicture(p, picture, QRect(0, 0, 3840, 5431));
    p.end();
    EXPECT_LE(shared.bytes(), std::max(before, shared.cap()));
    // The sizes are unsigned: taking the smaller of the two makes the growth 0 if the cache
    // shrank, where a plain subtraction would wrap round to a huge number.
    EXPECT_LE(shared.bytes() - std::min(before, shared.bytes()), std::size_t(1) << 20);
    EXPECT_GT(ink(view), 0);
}

}  // namespace
