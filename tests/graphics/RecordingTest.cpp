// What a picture records, and the tools and pictures as objects.
#include "Recording.h"

#include "kvprev/platform/graphics/MetafileData.h"
#include "kvprev/platform/text/ScaledFont.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

TEST(Recording, ShapesAreStoredInLogicalUnitsWithTheirState) {
    const QStringList ops = RecordOps([](TCanvas& c) {
        SetMapMode(c.Handle(), MM_ANISOTROPIC);
        SetWindowExtEx(c.Handle(), 2100, 2970);
        SetViewportExtEx(c.Handle(), 1050, 1485);
        c.Pen().SetColor(clRed);
        c.Pen().SetWidth(5);
        c.Brush().SetStyle(bsClear);
        c.Rectangle(100, 50, 300, 150);
        c.MoveTo(0, 0);
        c.LineTo(2100, 2970);
        c.Ellipse(497, 497, 503, 503);
    });
    EXPECT_EQ(OpsOfKind(ops, "SetWindowExt"), QStringList{"SetWindowExt 2100,2970"});
    EXPECT_EQ(OpsOfKind(ops, "SelectPen").last(), "SelectPen style=0 width=5 color=$0000FF");
    EXPECT_EQ(OpsOfKind(ops, "SelectBrush").last(), "SelectBrush style=1 color=$FFFFFF hatch=0");
    EXPECT_EQ(OpsOfKind(ops, "Rectangle"), QStringList{"Rectangle 100,50,300,150"});
    EXPECT_EQ(OpsOfKind(ops, "LineTo"), QStringList{"LineTo 2100,2970"});
    EXPECT_EQ(OpsOfKind(ops, "Ellipse"), QStringList{"Ellipse 497,497,503,503"});
}

TEST(Recording, TextOutWithASolidBrushPaintsItsBackground) {
    const QStringList ops = RecordOps([](TCanvas& c) {
        c.Font().SetColor(clBlue);
        c.TextOut(10, 20, QStringLiteral("印刷abc"));
        c.Brush().SetStyle(bsClear);
        c.TextOut(10, 80, QStringLiteral("x"));
    });
    EXPECT_EQ(OpsOfKind(ops, "SetTextColor"), QStringList{"SetTextColor $FF0000"});
    EXPECT_EQ(OpsOfKind(ops, "SetBkMode"), (QStringList{"SetBkMode 2", "SetBkMode 1"}));
    EXPECT_EQ(OpsOfKind(ops, "ExtTextOut"),
              (QStringList{"ExtTextOut 10,20 opt=0 '印刷abc'", "ExtTextOut 10,80 opt=0 'x'"}));
}

TEST(Recording, ExtTextOutKeepsItsAdvancesAndClipRect) {
    const QStringList ops = RecordOps([](TCanvas& c) {
        const int dx[] = {40, 41, 39};
        const RECT r{0, 0, 100, 50};
        ExtTextOutW(c.Handle(), 5, 6, ETO_CLIPPED, &r, u"日本語", 3, dx);
    });
    EXPECT_EQ(OpsOfKind(ops, "ExtTextOut"), QStringList{"ExtTextOut 5,6 opt=4 '日本語' rect=0,0,100,50 dx=40,41,39"});
}

TEST(Recording, RecordingAgainReplacesAndAssignShares) {
    TMetafile picture;
    InfoDC reference(PageUnitDevice());
    {
        TMetafileCanvas c(&picture, &reference);
        c.Rectangle(0, 0, 10, 10);
    }
    TMetafile copy;
    copy.Assign(picture);
    EXPECT_EQ(copy.Handle(), picture.Handle());  // shared, not copied
    const MetafileData* first = picture.Handle();
    {
        TMetafileCanvas c(&picture, &reference);
        c.Ellipse(0, 0, 10, 10);
    }
    EXPECT_NE(picture.Handle(), first);
    EXPECT_EQ(OpsOfKind(DumpPicture(*picture.Handle()), "Rectangle").size(), 0);
    EXPECT_EQ(OpsOfKind(DumpPicture(*copy.Handle()), "Rectangle").size(), 1);  // the copy keeps the old page
}

TEST(Metafile, SizeInReferencePixelsFollowsTheFrame) {
    TMetafile picture;
    InfoDC printer(DeviceCaps::forPixels(1488, 2104, 180, 180));
    picture.SetMMWidth(20990);
    picture.SetMMHeight(29680);
    { TMetafileCanvas c(&picture, &printer); }
    EXPECT_EQ(picture.Width(), 1487);   // 20990 * 180 / 2540 = 1487.48
    EXPECT_EQ(picture.Height(), 2103);  // 29680 * 180 / 2540 = 2103.31
    EXPECT_EQ(picture.Handle()->frameWidth(), 1487);

    TMetafile unframed;
    { TMetafileCanvas c(&unframed, &printer); }
    EXPECT_EQ(unframed.Width(), 1488);  // takes the reference device's size
}

TEST(Metafile, PictureInPictureStaysVectors) {
    TMetafile inner, outer;
    InfoDC reference(PageUnitDevice());
    {
        TMetafileCanvas c(&inner, &reference);
        c.Rectangle(1, 2, 3, 4);
    }
    {
        TMetafileCanvas c(&outer, &reference);
        c.StretchDraw(RECT{100, 100, 300, 200}, inner);
    }
    const QStringList ops = DumpPicture(*outer.Handle());
    ASSERT_EQ(OpsOfKind(ops, "PlayMetafile").size(), 1);
    EXPECT_TRUE(OpsOfKind(ops, "PlayMetafile")[0].startsWith("PlayMetafile 100,100,300,200 records="));
}

TEST(GdiObjectsTest, SelectedObjectsOutliveDeleteAndStockObjectsStay) {
    InfoDC dc(PageUnitDevice());
    HPEN pen = CreatePen(PS_DASH, 0, clGray);
    EXPECT_EQ(SelectObject(&dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));  // deferred: still selected
    EXPECT_EQ(GetObjectW(pen, 0, nullptr), int(sizeof(LOGPEN)));
    SelectObject(&dc, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetObjectW(pen, 0, nullptr), 0);  // gone once deselected
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(SelectObject(&dc, nullptr), nullptr);
    EXPECT_EQ(dc.state().pen.lopnStyle, PS_SOLID);
}

TEST(FontObject, OwnsAGivenHandleAndKeepsItsWidth) {
    TFont font;
    font.SetHeight(-37);
    LOGFONTW lf;
    ASSERT_EQ(GetObjectW(font.Handle(), sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -37);
    EXPECT_EQ(lf.lfWidth, 0);
    lf.lfWidth = 16;
    font.SetHandle(CreateFontIndirectW(&lf));
    ASSERT_EQ(GetObjectW(font.Handle(), sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfWidth, 16);
    EXPECT_EQ(font.Height(), -37);

    TFont copy;
    copy.Assign(font);
    LOGFONTW copied;
    GetObjectW(copy.Handle(), sizeof copied, &copied);
    EXPECT_EQ(copied.lfWidth, 16);
    EXPECT_NE(copy.Handle(), font.Handle());

    font.SetHeight(-42);  // a new size is a new natural font
    GetObjectW(font.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfHeight, -42);
}

TEST(TextMeasure, WidthScalingAndEscapementAreFontFields) {
    InfoDC dc(PageUnitDevice());
    TCanvas canvas;
    canvas.SetHandle(&dc);
    canvas.Font().SetName(QStringLiteral("ＭＳ ゴシック"));
    canvas.Font().SetHeight(-37);
    const SIZE natural = canvas.TextExtent(QStringLiteral("あいうえお"));
    TEXTMETRICW tm;
    GetTextMetricsW(&dc, &tm);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(natural.cy, tm.tmHeight);

    LOGFONTW lf;
    GetObjectW(canvas.Font().Handle(), sizeof lf, &lf);
    lf.lfWidth = tm.tmAveCharWidth / 2;
    HFONT narrow = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(&dc, narrow);
    SIZE half;
    GetTextExtentPoint32W(&dc, u"あいうえお", 5, &half);
    EXPECT_NEAR(half.cx, natural.cx / 2, 5);
    EXPECT_EQ(half.cy, natural.cy);
    SelectObject(&dc, old);
    DeleteObject(narrow);
    canvas.SetHandle(nullptr);
}

}  // namespace
