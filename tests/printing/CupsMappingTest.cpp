// CUPS capabilities to the driver model and device modes to job options,
// without a print server.
#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/CupsMapping.h"
#include "kvprev/platform/printing/DeviceMetrics.h"
#include "kvprev/platform/printing/PrinterDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kvplatform;

namespace {

CupsCapabilities officeQueue() {
    CupsCapabilities c;
    c.destName = "office";
    c.makeAndModel = QStringLiteral("Generic PDF Printer");
    // A PPD's A4 in hundredths of a millimetre, and its borderless twin.
    c.media = {{"iso_a4_210x297mm", {}, 20990, 29704, 635, 1270, 635, 1270},
               {"iso_a4_210x297mm.Borderless", {}, 20990, 29704, 0, 0, 0, 0},
               {"jis_b5_182x257mm", {}, 18200, 25700, 500, 500, 500, 500},
               {"iso_b5_176x250mm", {}, 17600, 25000, 500, 500, 500, 500},
               {"om_small-card_50x70mm", QStringLiteral("小カード"), 5000, 7000, 0, 0, 0, 0},
               {"iso_a1_594x841mm", {}, 59400, 84100, 0, 0, 0, 0}};
    c.defaultMedia = "iso_a4_210x297mm";
    c.customSizes = true;
    c.sources = {
        {"auto", {}}, {"manual", {}}, {"tray-1", QStringLiteral("Tray 1")}, {"rear-tractor", {}}, {"hopper-x", {}}};
    c.defaultSource = "tray-1";
    c.sides = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
    c.defaultSides = "one-sided";
    c.colorModes = {"monochrome", "color"};
    c.defaultColorMode = "monochrome";
    c.resolutions = {{600, 600}, {1200, 1200}};
    c.defaultResolution = {1200, 1200};
    c.maxCopies = 9999;
    c.collation = true;
    return c;
}

TEST(CupsMapping, MediaBecomePapersThroughThePaperTable) {
    const PrinterDescription p = DescribeCupsPrinter(officeQueue());
    std::vector<int> codes;
    for (const PaperEntry& e : p.papers) codes.push_back(e.code);
    // The borderless A4 is the same paper; A1 and the card have no Windows code.
    EXPECT_EQ(codes, (std::vector<int>{9, 13, 34, DriverPaperCodeBase, DriverPaperCodeBase + 1}));

    const PaperEntry& a4 = *p.paper(9);
    EXPECT_EQ(a4.width, 2100) << "the table's exact size, not the PPD's rounded points";
    EXPECT_EQ(a4.height, 2970);
    EXPECT_EQ(a4.margins, (PaperMargins{64, 127, 64, 127})) << "margins rounded up to whole tenths";
    EXPECT_EQ(a4.keyword, "iso_a4_210x297mm");
    EXPECT_EQ(p.paper(13)->name, QStringLiteral("B5 (JIS)"));
    EXPECT_EQ(p.paper(34)->name, QStringLiteral("B5 (ISO)"));
    EXPECT_EQ(p.paper(DriverPaperCodeBase)->name, QStringLiteral("小カード"));
    EXPECT_EQ(p.paper(DriverPaperCodeBase)->width, 500);
    EXPECT_EQ(p.paper(DriverPaperCodeBase + 1)->name, QStringLiteral("A1"));
    EXPECT_EQ(p.defaults.paper, 9);
    EXPECT_TRUE(p.supportsCustomSize());
}

TEST(CupsMapping, AnUnnamedCustomMediumIsNamedBySize) {
    CupsCapabilities c;
    c.media = {{"custom_68.79x95.25mm_68.79x95.25mm", {}, 6879, 9525, 635, 1270, 635, 1270}};
    const PrinterDescription p = DescribeCupsPrinter(c);
    ASSERT_EQ(p.papers.size(), 1u);
    EXPECT_EQ(p.papers.front().name, QStringLiteral("68.79x95.25mm"));
    EXPECT_EQ(p.papers.front().code, DriverPaperCodeBase);
    EXPECT_EQ(p.papers.front().keyword, "custom_68.79x95.25mm_68.79x95.25mm") << "submitted as the server named it";
}

TEST(CupsMapping, SourcesBecomeBins) {
    const PrinterDescription p = DescribeCupsPrinter(officeQueue());
    ASSERT_EQ(p.bins.size(), 5u);
    EXPECT_EQ(p.bins[0].code, DMBIN_AUTO);
    EXPECT_EQ(p.bins[0].name, QStringLiteral("自動選択"));
    EXPECT_EQ(p.bins[1].code, DMBIN_MANUAL);
    EXPECT_EQ(p.bins[2].code, DMBIN_UPPER);
    EXPECT_EQ(p.bins[2].name, QStringLiteral("Tray 1")) << "the server's own name wins";
    EXPECT_EQ(p.bins[3].code, DMBIN_TRACTOR);
    EXPECT_EQ(p.bins[3].name, QStringLiteral("rear-tractor"));
    EXPECT_EQ(p.bins[4].code, DMBIN_USER);
    EXPECT_EQ(p.defaults.bin, DMBIN_UPPER);
    EXPECT_TRUE(p.supports(DM_DEFAULTSOURCE));
}

TEST(CupsMapping, SidesColourResolutionCopiesAndCollation) {
    const PrinterDescription p = DescribeCupsPrinter(officeQueue());
    EXPECT_TRUE(p.supports(DM_DUPLEX | DM_COLOR | DM_COLLATE | DM_ORIENTATION | DM_COPIES));
    EXPECT_EQ(p.defaults.color, DMCOLOR_MONOCHROME);
    EXPECT_EQ(p.defaults.duplex, DMDUP_SIMPLEX);
    EXPECT_EQ(p.defaults.resolution, (Resolution{1200, 1200}));
    EXPECT_EQ(p.maxCopies, 9999);
    EXPECT_TRUE(p.cupsResolutions);
}

TEST(CupsMapping, ABareQueueStillDescribesAPrinter) {
    CupsCapabilities bare;
    bare.destName = "bare";
    const PrinterDescription p = DescribeCupsPrinter(bare);
    ASSERT_EQ(p.papers.size(), 1u);
    EXPECT_EQ(p.papers.front().code, DMPAPER_A4);
    EXPECT_EQ(p.resolutions, (std::vector<Resolution>{CupsFallbackResolution}));
    EXPECT_FALSE(p.cupsResolutions);
    EXPECT_FALSE(p.supports(DM_DUPLEX));
    EXPECT_FALSE(p.supports(DM_COLOR));
    EXPECT_FALSE(p.supports(DM_DEFAULTSOURCE));
    EXPECT_EQ(p.maxCopies, 1);
}

// Numbers a server may send that no device mode can hold.
struct OddMedium {
    const char* what;
    CupsMedium medium;
    bool listed;
    PaperMargins margins;  // of the listed paper
};

class OddMedia : public ::testing::TestWithParam<OddMedium> {};

TEST_P(OddMedia, AreRefusedOrClampedAndTheMetricsStayOnTheSheet) {
    const OddMedium& c = GetParam();
    CupsCapabilities caps;
    caps.destName = "odd";
    caps.media = {c.medium};
    caps.defaultMedia = c.medium.name;
    const PrinterDescription p = DescribeCupsPrinter(caps);
    ASSERT_EQ(p.papers.size(), 1u);
    const PaperEntry& paper = p.papers.front();
    EXPECT_EQ(paper.keyword == c.medium.name, c.listed) << "an unusable medium leaves the A4 fallback";
    if (c.listed) {
        EXPECT_EQ(paper.margins, c.margins);
    }
    const DeviceMetrics m = ComputeDeviceMetrics(p, DevModeHeader(DefaultDevMode(p)));
    EXPECT_GE(m.physicalOffsetX, 0);
    EXPECT_GE(m.physicalOffsetY, 0);
    EXPECT_GE(m.horzRes, 1);
    EXPECT_GE(m.vertRes, 1);
    EXPECT_LE(m.physicalOffsetX + m.horzRes, m.physicalWidth);
    EXPECT_LE(m.physicalOffsetY + m.vertRes, m.physicalHeight);
}

INSTANTIATE_TEST_SUITE_P(
    FromTheServer, OddMedia,
    ::testing::Values(
        OddMedium{"a width of 300000000", {"custom_huge", {}, 300000000, 29700, 0, 0, 0, 0}, false, {}},
        OddMedium{"a negative length", {"custom_negative", {}, 21000, -29700, 0, 0, 0, 0}, false, {}},
        OddMedium{"a zero width", {"custom_zero", {}, 0, 29700, 0, 0, 0, 0}, false, {}},
        OddMedium{"the largest size a device mode holds", {"custom_max", {}, 327670, 327670, 0, 0, 0, 0}, true, {}},
        OddMedium{"margins of -1999999990",
                  {"custom_a", {}, 21000, 29700, -1999999990, -1999999990, 500, 500},
                  true,
                  {0, 0, 50, 50}},
        OddMedium{"margins of 2147483647", {"custom_b", {}, 21000, 29700, 2147483647, 0, 2147483647, 0}, true, {}}),
    [](const ::testing::TestParamInfo<OddMedium>& info) { return TestCaseName(info.param.what); });

TEST(CupsMapping, MarginsOutsideTheSheetDoNotLeaveIt) {
    CupsCapabilities caps;
    caps.destName = "odd";
    PrinterDescription p = DescribeCupsPrinter(caps);
    for (const PaperMargins& odd : {PaperMargins{-199999999, -199999999, 10, 10}, PaperMargins{40000, 40000, 0, 0}}) {
        p.papers.front().margins = odd;
        const DeviceMetrics m = ComputeDeviceMetrics(p, DevModeHeader(DefaultDevMode(p)));
        EXPECT_GE(m.physicalOffsetX, 0) << odd.left;
        EXPECT_GE(m.physicalOffsetY, 0) << odd.top;
        EXPECT_LE(m.physicalOffsetX + m.horzRes, m.physicalWidth) << odd.left;
        EXPECT_LE(m.physicalOffsetY + m.vertRes, m.physicalHeight) << odd.top;
    }
}

TEST(CupsMapping, BinCodesStayUnique) {
    EXPECT_EQ(CupsBinCode("main", {}), DMBIN_UPPER);
    EXPECT_EQ(CupsBinCode("top", {DMBIN_UPPER}), DMBIN_USER) << "tray-1 took the upper bin";
    EXPECT_EQ(CupsBinCode("x", {DMBIN_USER, SHORT(DMBIN_USER + 1)}), DMBIN_USER + 2);
}

std::string option(const CupsOptionList& options, const std::string& name) {
    auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
    return it == options.end() ? std::string("(none)") : it->second;
}

struct OptionCase {
    const char* what;
    void (*change)(DEVMODEW&);
    const char* option;
    const char* expected;
};

class JobOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(JobOptions, AskCupsForWhatTheDeviceModeHolds) {
    const OptionCase& c = GetParam();
    const PrinterDescription p = DescribeCupsPrinter(officeQueue());
    DevModeBytes bytes = DefaultDevMode(p);
    DEVMODEW dm = DevModeHeader(bytes);
    c.change(dm);
    SetDevModeHeader(bytes, dm);
    const DEVMODEW merged = DevModeHeader(MergeDevMode(p, bytes));
    EXPECT_EQ(option(CupsJobOptions(p, merged), c.option), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobOptions,
    ::testing::Values(
        OptionCase{"default paper", [](DEVMODEW&) {}, "media", "iso_a4_210x297mm"},
        OptionCase{"JIS B5",
                   [](DEVMODEW& d) {
                       d.dmPaperSize = 13;
                       d.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
                   },
                   "media", "jis_b5_182x257mm"},
        OptionCase{"custom size",
                   [](DEVMODEW& d) {
                       d.dmPaperWidth = 1005;
                       d.dmPaperLength = 2000;
                   },
                   "media", "Custom.100.5x200mm"},
        OptionCase{"portrait", [](DEVMODEW&) {}, "orientation-requested", "3"},
        OptionCase{"landscape", [](DEVMODEW& d) { d.dmOrientation = DMORIENT_LANDSCAPE; }, "orientation-requested",
                   "4"},
        OptionCase{"bin", [](DEVMODEW& d) { d.dmDefaultSource = DMBIN_MANUAL; }, "media-source", "manual"},
        OptionCase{"simplex", [](DEVMODEW&) {}, "sides", "one-sided"},
        OptionCase{"long edge", [](DEVMODEW& d) { d.dmDuplex = DMDUP_VERTICAL; }, "sides", "two-sided-long-edge"},
        OptionCase{"short edge", [](DEVMODEW& d) { d.dmDuplex = DMDUP_HORIZONTAL; }, "sides", "two-sided-short-edge"},
        OptionCase{"colour", [](DEVMODEW& d) { d.dmColor = DMCOLOR_COLOR; }, "print-color-mode", "color"},
        OptionCase{"monochrome", [](DEVMODEW&) {}, "print-color-mode", "monochrome"},
        OptionCase{"copies", [](DEVMODEW& d) { d.dmCopies = 3; }, "copies", "3"},
        OptionCase{"one copy needs no collation", [](DEVMODEW& d) { d.dmCollate = DMCOLLATE_TRUE; },
                   "multiple-document-handling", "(none)"},
        OptionCase{"collated copies",
                   [](DEVMODEW& d) {
                       d.dmCopies = 2;
                       d.dmCollate = DMCOLLATE_TRUE;
                   },
                   "multiple-document-handling", "separate-documents-collated-copies"},
        OptionCase{"uncollated copies", [](DEVMODEW& d) { d.dmCopies = 2; }, "multiple-document-handling",
                   "separate-documents-uncollated-copies"},
        OptionCase{"resolution",
                   [](DEVMODEW& d) {
                       d.dmPrintQuality = 600;
                       d.dmYResolution = 600;
                   },
                   "printer-resolution", "600dpi"}),
    NameFromWhat<OptionCase>);

}  // namespace
