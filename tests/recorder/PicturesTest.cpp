// Pictures placed on pages: natural size, fitted boxes, the JPEG path, and
// bitmaps while printing.
#include "kvprev/platform/pictures/Bitmap.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "tests/recorder/RecorderFixture.h"

#include <QImage>

using namespace kvplatform;

namespace {

class PictureTest : public RecorderTest {
protected:
    // A picture file of w x h pixels written by Qt.
    QString picture(int w, int h, const char* name) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir_.filePath(QLatin1String(name));
        image.save(path);
        return path;
    }
    QString drawnBox(const std::function<void(TkvPrev&)>& draw) {
        auto prev = makePrev();
        prev->BeginDoc();
        draw(*prev);
        prev->EndDoc();
        const QStringList images = ofKind(opsOf(*prev->StoredPage(1)), QStringLiteral("StretchDIBits"));
        return images.isEmpty() ? QString() : images.first().section(QLatin1Char(' '), 1, 1);
    }
};

TEST_F(PictureTest, DrawPictTakesPixelsAsPageUnits) {
    const QString file = picture(300, 200, "p.png");
    EXPECT_EQ(drawnBox([&](TkvPrev& p) { p.DrawPict(100, 100, file); }), QStringLiteral("dest=100,100,300,200"));
}

struct FitCase {
    int x1, x2, y1, y2, w, h;
    const char* dest;  // left, top, width, height
};

class StretchFit : public PictureTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(StretchFit, KeepsProportionsCentredInTheBox) {
    const FitCase& c = GetParam();
    const QString file = picture(c.w, c.h, "fit.bmp");
    EXPECT_EQ(drawnBox([&](TkvPrev& p) { p.StretchDrawPict(c.x1, c.x2, c.y1, c.y2, false, file); }),
              QLatin1String(c.dest));
}

INSTANTIATE_TEST_SUITE_P(Boxes, StretchFit,
                         ::testing::Values(FitCase{0, 1000, 0, 500, 40, 40, "dest=250,0,500,500"},
                                           FitCase{0, 1000, 0, 500, 80, 40, "dest=0,0,1000,500"},
                                           FitCase{0, 1000, 0, 1000, 80, 40, "dest=0,250,1000,500"}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             const FitCase& c = info.param;
                             return std::to_string(c.w) + "x" + std::to_string(c.h) + "In" +
                                    std::to_string(c.x2 - c.x1) + "x" + std::to_string(c.y2 - c.y1);
                         });

TEST_F(PictureTest, FitTrueFillsTheBoxAndJpegTakesItsOwnPath) {
    const QString file = picture(80, 40, "photo.JPG");
    EXPECT_EQ(drawnBox([&](TkvPrev& p) { p.StretchDrawPict(0, 1000, 0, 1000, true, file); }),
              QStringLiteral("dest=0,0,1000,1000"));
    const QString lower = picture(80, 40, "photo2.jpg");
    EXPECT_EQ(drawnBox([&](TkvPrev& p) { p.DrawPict(0, 0, lower); }), QStringLiteral("dest=0,0,80,40"));
}

TEST_F(PictureTest, MissingFilesRaiseAndNilPicturesDrawNothing) {
    auto prev = makePrev();
    prev->BeginDoc();
    EXPECT_ANY_THROW(prev->DrawPict(0, 0, dir_.filePath(QStringLiteral("missing.png"))));
    prev->StretchDrawBitmap(RECT{0, 0, 10, 10}, nullptr);
    prev->StretchDrawMetaFile(RECT{0, 0, 10, 10}, nullptr);
    prev->EndDoc();
    EXPECT_TRUE(ofKind(opsOf(*prev->StoredPage(1)), QStringLiteral("StretchDIBits")).isEmpty());
}

TEST_F(PictureTest, WithoutAnOpenPageThePictureCallsDoNothing) {
    const QString file = picture(30, 20, "nopage.bmp");
    TBitmap bitmap;
    bitmap.LoadFromFile(file);
    auto prev = makePrev();
    const auto allCalls = [&] {
        prev->DrawPict(0, 0, file);
        prev->StretchDrawPict(0, 100, 0, 100, false, file);
        prev->StretchDrawBitmap(RECT{0, 0, 10, 10}, &bitmap);
        prev->StretchDrawMetaFile(RECT{0, 0, 10, 10}, prev->StoredPage(1));
    };
    allCalls();  // before BeginDoc
    prev->BeginDoc();
    prev->DrawPict(100, 100, file);
    prev->EndDoc();
    allCalls();  // after EndDoc
    const QStringList images = ofKind(opsOf(*prev->StoredPage(1)), QStringLiteral("StretchDIBits"));
    ASSERT_EQ(images.size(), 1) << images.join('\n').toStdString();
    EXPECT_EQ(images[0].section(QLatin1Char(' '), 1, 1), QStringLiteral("dest=100,100,30,20"));
}

TEST_F(PictureTest, ABitmapDrawnWhilePrintingGoesToThePrinterPage) {
    TBitmap bitmap;
    bitmap.LoadFromFile(picture(20, 10, "b.bmp"));
    auto prev = makePrev();
    TkvPrev* p = prev.get();
    prev->SetPageCount(1);
    prev->SetProcName(TPrevProc([&] { p->StretchDrawBitmap(RECT{100, 100, 300, 200}, &bitmap); }));
    prev->Print();
    const QString printed = printedPages().at(0);
    // On the printer page itself, before the played page picture.
    const qsizetype bits = printed.indexOf(QStringLiteral("StretchDIBits dest=100,100,200,100"));
    const qsizetype page = printed.indexOf(QStringLiteral("PlayMetafile"));
    ASSERT_GE(bits, 0) << printed.toStdString();
    EXPECT_LT(bits, page);
}

}  // namespace
