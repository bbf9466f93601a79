// Metafiles written by Inkscape, enhanced and old-style: each loads as a
// vector picture of the frame's size, and drawn again it matches Inkscape's
// own render.
#include "PictureTestSupport.h"

#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/RenderTargets.h"
#include "kvprev/platform/pictures/EmfPlayer.h"
#include "kvprev/platform/pictures/MetafileGraphic.h"
#include "kvprev/platform/pictures/Picture.h"
#include "kvprev/platform/pictures/PictureError.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace kvplatform;

namespace {

// Share of pixels whose colour differs from the reference by more than a
// small step: edges are smoothed differently by the two renderers, and text
// differs by the rasteriser's hinting.
double MismatchShare(const QImage& a, const QImage& b, int step = 40) {
    const QImage pa = a.convertToFormat(QImage::Format_ARGB32);
    const QImage pb = b.convertToFormat(QImage::Format_ARGB32);
    int bad = 0;
    for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            bad += d > step;
        }
    return double(bad) / (pa.width() * pa.height());
}

QImage Render(const TMetafile& picture, int width, int height) {
    RasterTarget target(width, height);
    const RECT rect{0, 0, width, height};
    PlayEnhMetaFile(target.dc(), picture.Handle(), &rect);
    return target.finish();
}

struct MetafileFixture {
    const char* file;
    int width;
    int height;
    // Largest share of pixels that may differ: a missing shape or a wrong
    // fill rule changes several per cent.
    double mismatch;
};

void PrintTo(const MetafileFixture& f, std::ostream* os) { *os << f.file; }

const MetafileFixture kMetafileFixtures[] = {
    {"emf-shapes.emf", 200, 121, 0.01}, {"emf-text.emf", 200, 83, 0.03}, {"emf-image.emf", 121, 91, 0.01},
    {"wmf-shapes.wmf", 200, 120, 0.01}, {"wmf-text.wmf", 200, 80, 0.03},
};

class MetafileFixtureTest : public testing::TestWithParam<MetafileFixture> {};

TEST_P(MetafileFixtureTest, LoadsWithItsSizeAndRendersAsInkscapeDoes) {
    const MetafileFixture& f = GetParam();
    TPicture picture;
    picture.LoadFromFile(FixturePath(f.file));
    const auto* graphic = dynamic_cast<const TMetafileGraphic*>(picture.Graphic());
    ASSERT_NE(graphic, nullptr);
    EXPECT_FALSE(graphic->Empty());
    EXPECT_EQ(graphic->Width(), f.width);
    EXPECT_EQ(graphic->Height(), f.height);

    const QImage reference(FixturePath(QFileInfo(f.file).completeBaseName() + ".ref.png"));
    ASSERT_EQ(reference.size(), QSize(f.width, f.height));
    const QImage drawn = Render(graphic->Metafile(), f.width, f.height);
    EXPECT_LE(MismatchShare(drawn, reference), f.mismatch);
}

INSTANTIATE_TEST_SUITE_P(Metafiles, MetafileFixtureTest, testing::ValuesIn(kMetafileFixtures),
                         [](const testing::TestParamInfo<MetafileFixture>& info) {
                             std::string name = QFileInfo(info.param.file).completeBaseName().toStdString();
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
