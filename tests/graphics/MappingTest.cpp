// The logical-to-device arithmetic and the clip in logical units.
#include "kvprev/platform/graphics/Gdi.h"
#include "tests/support/TestCaseName.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

// Checks the mapping arithmetic in both directions on a bare information context, then the
// features that build on it. Clips are given in logical units but kept in device units, so a later
// change of mapping leaves an existing clip where it is. The last tests cover undoing state with
// SaveDC and RestoreDC, and the device's reported sizes.
struct MappingCase {
    const char* name;
    int mode;
    POINT windowOrg;
    SIZE windowExt;
    POINT viewportOrg;
    SIZE viewportExt;
    POINT logical;
    POINT device;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, LogicalPointLandsWhereTheFormulaSays) {
    const MappingCase& c = GetParam();
    InfoDC dc(DeviceCaps::forPixels(1000, 1000));
    // The mode is set before the extents, since the extents have an effect only in a mode that
    // scales.
    SetMapMode(&dc, c.mode);
    SetWindowOrgEx(&dc, c.windowOrg.x, c.windowOrg.y);
    SetWindowExtEx(&dc, c.windowExt.cx, c.windowExt.cy);
    SetViewportOrgEx(&dc, c.viewportOrg.x, c.viewportOrg.y);
    SetViewportExtEx(&dc, c.viewportExt.cx, c.viewportExt.cy);
    POINT p = c.logical;
    LPtoDP(&dc, &p, 1);
    EXPECT_EQ(p, c.device) << c.name;
    // The way back is exact only because the points are chosen for it. At half scale 400 becomes
    // 200 and returns, but 401 would fall on 200.5, which no whole device point can hold.
    DPtoLP(&dc, &p, 1);
    EXPECT_EQ(p, c.logical) << c.name;
}

// In the case with both origins, x is (10 + 50) * 200 / 100 - 32 = 88 and y is (10 + 20) * 100 /
// 100 - 43 = -13. In the refused case the point stays put, as the zero extents never take effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mapping,
    ::testing::Values(
        // (x - window origin) * viewport extent / window extent + viewport origin
        MappingCase{"page units to a 180 dpi printer",
                    MM_ANISOTROPIC,
                    {0, 0},
                    {2099, 2968},
                    {0, 0},
                    {1487, 2103},
                    {2099, 2968},
                    {1487, 2103}},
        MappingCase{"half scale", MM_ANISOTROPIC, {0, 0}, {2000, 1000}, {0, 0}, {1000, 500}, {400, 300}, {200, 150}},
        MappingCase{
            "both origins", MM_ANISOTROPIC, {-50, -20}, {100, 100}, {-32, -43}, {200, 100}, {10, 10}, {88, -13}},
        MappingCase{
            "mirrored viewport", MM_ANISOTROPIC, {0, 0}, {100, 100}, {500, 500}, {-100, -100}, {30, 40}, {470, 460}},
        MappingCase{"text mode ignores extents", MM_TEXT, {10, 10}, {5, 5}, {0, 0}, {50, 50}, {30, 40}, {20, 30}},
        MappingCase{"zero extents are refused", MM_ANISOTROPIC, {0, 0}, {0, 0}, {0, 0}, {0, 7}, {30, 40}, {30, 40}}),
    [](const auto& info) { return TestCaseName(info.param.name); });

TEST(Clip, IntersectClipRectTakesLogicalUnits) {
    InfoDC dc(DeviceCaps::forPixels(1000, 1000));
    SetMapMode(&dc, MM_ANISOTROPIC);
    SetWindowExtEx(&dc, 2000, 2000);
    SetViewportExtEx(&dc, 1000, 1000);
    IntersectClipRect(&dc, 100, 200, 1100, 1200);
    ASSERT_TRUE(dc.state().clipRect.has_value());
    EXPECT_EQ(*dc.state().clipRect, QRectF(50, 100, 500, 500));  // device units
    RECT box;
    GetClipBox(&dc, &box);
    EXPECT_EQ(box, (RECT{100, 200, 1100, 1200}));

    // A second clip only narrows, in the mapping of its own moment.
    SetWindowExtEx(&dc, 1000, 1000);
    // The mapping is now one to one, so 0..300 by 0..150 meets the kept 50..550 by 100..600 in
    // 50..300 by 100..150.
    IntersectClipRect(&dc, 0, 0, 300, 150);
    EXPECT_EQ(*dc.state().clipRect, QRectF(50, 100, 250, 50));
    GetClipBox(&dc, &box);
    EXPECT_EQ(box, (RECT{50, 100, 300, 150}));

    // A reversed rectangle is the same rectangle; a disjoint one clips everything.
    IntersectClipRect(&dc, 300, 150, 50, 100);
    EXPECT_EQ(*dc.state().clipRect, QRectF(50, 100, 250, 50));
    EXPECT_EQ(IntersectClipRect(&dc, 900, 900, 950, 950), NULLREGION);

    // A null region removes the clip altogether, even the empty one just made, rather than
    // clipping everything.
    SelectClipRgn(&dc, nullptr);
    EXPECT_FALSE(dc.state().clipRect.has_value());
}

TEST(SaveRestore, RestoresMappingClipAndTools) {
    InfoDC dc(DeviceCaps::forPixels(100, 100));
    const int level = SaveDC(&dc);
    SetMapMode(&dc, MM_ANISOTROPIC);
    SetWindowExtEx(&dc, 10, 10);
    IntersectClipRect(&dc, 0, 0, 5, 5);
    SetTextColor(&dc, clRed);
    // A positive level names one particular save, while -1 means the latest; restoring also
    // removes the level, so the second restore fails.
    EXPECT_TRUE(RestoreDC(&dc, level));
    EXPECT_EQ(GetMapMode(&dc), MM_TEXT);
    EXPECT_FALSE(dc.state().clipRect.has_value());
    EXPECT_EQ(GetTextColor(&dc), clBlack);
    EXPECT_FALSE(RestoreDC(&dc, -1));  // nothing saved any more
}

TEST(DeviceCapsTest, ReportsSizesAndResolution) {
    // The millimetres are rounded: 1488 / 180 * 25.4 = 209.97 gives 210 and 2104 pixels give
    // 296.9, so 297. Truncation would lose one on each.
    InfoDC dc(DeviceCaps::forPixels(1488, 2104, 180, 180));
    EXPECT_EQ(GetDeviceCaps(&dc, HORZRES), 1488);
    EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSY), 180);
    EXPECT_EQ(GetDeviceCaps(&dc, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(&dc, VERTSIZE), 297);
    // An index the device does not know yields 0.
    EXPECT_EQ(GetDeviceCaps(&dc, 9999), 0);
}

}  // namespace
