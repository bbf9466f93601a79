// Odd arguments draw what such a canvas draws, or nothing; they never crash.
#include "Recording.h"

#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/graphics/RenderTargets.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// Sends one list of malformed calls to a recording canvas and to a raster canvas, then plays the
// recording into raster and PDF targets and expects both to finish. The remaining tests cover null
// or made-up handles, a small page written to a PDF, and pictures built from 100,000 tiny steps.
// recordPicture hands its finished picture data to the last of these, which bounds its size and
// plays it on both kinds of target.
void drawOddThings(TCanvas& c) {
    HDC dc = c.Handle();
    c.Rectangle(300, 300, 100, 100);    // reversed
    c.Ellipse(-50, -50, -10, -90);      // negative
    c.FillRect(RECT{10, 10, 10, 10});   // empty
    c.FrameRect(RECT{50, 50, 20, 20});  // reversed
    c.TextOut(-100, -100, QString());   // empty text
    c.TextOut(100000, 100000, QStringLiteral("far away"));
    c.Pen().SetWidth(-5);
    c.LineTo(-2000000000, 2000000000);
    c.Polyline(nullptr, 5);
    const POINT one{1, 1};
    c.Polygon(&one, 1);
    ExtTextOutW(dc, 0, 0, ETO_CLIPPED, nullptr, nullptr, 4, nullptr);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, u"&", -1, &r, DT_SINGLELINE);
    DrawTextW(dc, nullptr, 3, &r, 0);
    // A window extent is the divisor of the logical-to-device mapping, so a zero that got through
    // would break the drawing calls after it.
    SetWindowExtEx(dc, 0, 0);
    SetMapMode(dc, 12345);
    RestoreDC(dc, 99);
    c.StretchDraw(RECT{0, 0, -10, -10}, TMetafile());
    c.StretchDraw(RECT{0, 0, 10, 10}, QImage());
    StretchDIBits(dc, 0, 0, 0, 0, 0, 0, 0, 0, QImage(2, 2, QImage::Format_RGB32));
    LOGFONTW lf{};
    lf.lfHeight = -2000000000;
    lf.lfWidth = -7;
    HFONT huge = CreateFontIndirectW(&lf);
    SelectObject(dc, huge);
    c.TextOut(0, 0, QStringLiteral("x"));
    // The font is swapped out before DeleteObject, because GDI does not allow deleting an object
    // while it is selected into a context.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(huge);
    // No path was begun, so both path calls arrive without anything to close or stroke.
    EndPath(dc);
    StrokePath(dc);
}

TEST(BadInput, OddArgumentsRecordPlayAndPrintWithoutHarm) {
    TMetafile picture;
    InfoDC reference(PageUnitDevice());
    {
        // The block ends the canvas's life before the picture is read, so the recording is
        // complete by then.
        TMetafileCanvas c(&picture, &reference);
        drawOddThings(c);
    }
    ASSERT_FALSE(picture.Empty());

    RasterTarget raster(200, 200);
    drawOddThings(raster.canvas());
    raster.canvas().StretchDraw(RECT{0, 0, 200, 200}, picture);
    EXPECT_FALSE(raster.finish().isNull());

    QTemporaryDir dir;
    // At 254 dots per inch a millimetre is ten dots, so a 210 by 297 mm page is the 2100 by 2970
    // rectangle filled below.
    PdfTarget pdf(dir.filePath(QStringLiteral("odd.pdf")), 210, 297, 254);
    pdf.canvas().StretchDraw(RECT{0, 0, 2100, 2970}, picture);
    EXPECT_TRUE(pdf.finish());
}

TEST(BadInput, NullContextsAndHandlesFail) {
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
    // The made-up handle has to be refused without being followed as a pointer, which would
    // probably crash here.
    EXPECT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(0x1234), 0, nullptr), 0);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

// The usage example of the README, kept compiling and working.
TEST(Readme, UsageExampleWritesAPdfWithItsText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    TMetafile page;
    page.SetMMWidth(21000);
    page.SetMMHeight(29700);
    // 210 mm at 600 dpi is 210 / 25.4 * 600 = 4960.6, hence 4961 pixels; 297 mm gives 7016 in the
    // same way.
    InfoDC printer(DeviceCaps::forPixels(4961, 7016, 600, 600));
    {
        TMetafileCanvas c(&page, &printer);
        // The mode comes first because the extents count only in a scalable mode. Afterwards 2100
        // by 2970 units span the page, so one unit is a tenth of a millimetre.
        SetMapMode(c.Handle(), MM_ANISOTROPIC);
        SetWindowExtEx(c.Handle(), 2100, 2970);
        SetViewportExtEx(c.Handle(), page.Width(), page.Height());
        c.Font().SetName("ＭＳ 明朝");
        c.Font().SetHeight(-37);
        c.TextOut(200, 300, "御見積書");
        c.Rectangle(200, 400, 1900, 1400);
    }
    PdfTarget pdf(path, 210, 297, 600);
    pdf.canvas().StretchDraw(RECT{0, 0, pdf.dc()->caps().horzRes, pdf.dc()->caps().vertRes}, page);
    EXPECT_TRUE(pdf.finish());
    EXPECT_GT(QFileInfo(path).size(), 1000);
}

}  // namespace

namespace {

std::shared_ptr<const MetafileData> recordPicture(const std::function<void(TCanvas&)>& draw) {
    TMetafile picture;
    picture.SetMMWidth(21000);
    picture.SetMMHeight(29700);
    InfoDC reference(DeviceCaps::forPixels(2100, 2970, 254, 254));
    {
        TMetafileCanvas c(&picture, &reference);
        draw(c);
    }
    return picture.Data();
}

// Pages that are all small records: they store compactly and play on the
// screen and into a PDF without growing anything but their output.
TEST(BadInput, TinyRunsAndBareClipChangesPlay) {
    const auto tinyRuns = recordPicture([](TCanvas& c) {
        c.Font().SetHeight(-1);
        c.Brush().SetStyle(bsClear);
        // Rows go up to 99999 / 40 = 2499 and columns to 1999, so each run starts inside the 2100
        // by 2970 page.
        for (int i = 0; i < 100000; ++i) c.TextOut(i % 2000, i / 40, QStringLiteral("."));
    });
    const auto clips = recordPicture([](TCanvas& c) {
        HDC dc = c.Handle();
        for (int i = 0; i < 100000; ++i) {
            SaveDC(dc);
            IntersectClipRect(dc, i % 2000, i % 2900, 2100, 2970);
            // Only every third save is undone, so 66,666 of the 100,000 levels are still open when
            // recording ends, and playback has to cope with that.
            if (i % 3 == 0) RestoreDC(dc, -1);
            if (i % 7 == 0) SelectClipRgn(dc, nullptr);
        }
    });
    EXPECT_LT(tinyRuns->byteSize(), std::size_t(100000) * 24);
    EXPECT_LT(clips->byteSize(), std::size_t(100000) * 24);
    QTemporaryDir dir;
    for (const auto& picture : {tinyRuns, clips}) {
        RasterTarget screen(620, 877);
        screen.dc()->playPicture(*picture, RECT{0, 0, 620, 877});
        EXPECT_FALSE(screen.finish().isNull());
        PdfTarget pdf(dir.filePath(QStringLiteral("page.pdf")), 210, 297, 254);
        pdf.dc()->playPicture(*picture, RECT{0, 0, 2100, 2970});
        EXPECT_TRUE(pdf.finish());
    }
}

}  // namespace
