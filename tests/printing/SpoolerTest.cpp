// The spooler calls as the printer-settings code uses them: enumeration with
// the two-call size protocol, printer handles, document properties on a locked
// block, and the driver's capability lists.
#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/LastError.h"

#include <cstring>

using namespace kvplatform;

namespace {

class SpoolerCalls : public SpoolerTest {};

TEST_F(SpoolerCalls, EnumerationUsesTheTwoCallSizeProtocol) {
    DWORD needed = 0, count = 0;
    SetLastError(0);
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(needed, 8 * sizeof(PRINTER_INFO_4W));
    EXPECT_EQ(count, 0u);

    std::vector<PRINTER_INFO_4W> buffer(needed / sizeof(PRINTER_INFO_4W) + 1);
    auto* bytes = reinterpret_cast<LPBYTE>(buffer.data());
    DWORD again = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, bytes, needed - 1, &again, &count)) << "one byte short";
    EXPECT_EQ(again, needed);

    ASSERT_TRUE(
        EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, bytes, needed, &again, &count));
    ASSERT_EQ(count, 8u);
    for (DWORD i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const BYTE*>(buffer[i].pPrinterName);
        EXPECT_GE(name, bytes) << "names live in the caller's buffer";
        EXPECT_LT(name, bytes + needed);
        EXPECT_EQ(buffer[i].pServerName, nullptr);
    }
}

TEST_F(SpoolerCalls, EnumerationKeepsSpoolerOrderAndMarksHiddenPrinters) {
    const std::vector<EnumeratedPrinter> printers = EnumeratePrinters();
    QStringList names;
    for (const EnumeratedPrinter& p : printers) {
        names << p.name;
        EXPECT_EQ((p.attributes & PRINTER_ATTRIBUTE_HIDDEN) != 0, p.name == QStringLiteral("Hidden Fax"))
            << p.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"Dot 180 Tractor", "Laser 600x1200", "Hidden Fax", "Office", "Office Color",
                                  "Label Fixed", "Dot 136 Halfwidth", "Adobe Acrobat Writer"}));
}

TEST_F(SpoolerCalls, NoPrintersNeedNoBytes) {
    useFixture(QStringLiteral("empty.json"));
    DWORD needed = 99, count = 99;
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count));
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(count, 0u);
    DWORD length = 0;
    EXPECT_FALSE(GetDefaultPrinterW(nullptr, &length));
}

TEST_F(SpoolerCalls, OnlyLevelFourIsKnown) {
    DWORD needed = 0, count = 0;
    SetLastError(0);
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(SpoolerCalls, DefaultPrinterComesFromTheFixture) {
    WCHAR name[64];
    DWORD length = 64;
    ASSERT_TRUE(GetDefaultPrinterW(name, &length));
    EXPECT_EQ(WideToQString(name), QStringLiteral("Dot 180 Tractor"));
}

TEST_F(SpoolerCalls, PrinterHandlesAreCheckedAndClosedOnce) {
    HANDLE h = nullptr;
    SetLastError(0);
    EXPECT_FALSE(OpenPrinterW(u"No Such Printer", &h, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(h, nullptr);

    ASSERT_TRUE(OpenPrinterW(u"Office", &h, nullptr));
    EXPECT_TRUE(ClosePrinter(h));
    SetLastError(0);
    EXPECT_FALSE(ClosePrinter(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_LT(DocumentPropertiesW(nullptr, h, nullptr, nullptr, nullptr, 0), 0) << "a closed handle is refused";

    HANDLE scoped = nullptr;
    {
        ScopedPrinter printer(QStringLiteral("Office"), 0);
        ASSERT_TRUE(printer);
        scoped = printer.get();
    }
    EXPECT_FALSE(ClosePrinter(scoped)) << "the scope closed it already";
}

TEST_F(SpoolerCalls, DocumentPropertiesWorksInPlaceOnALockedBlock) {
    ScopedPrinter printer(QStringLiteral("Dot 180 Tractor"), 0);
    const LONG size = DocumentPropertiesW(nullptr, printer.get(), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(size, 220 + 824);

    GlobalBlock block = BlockWith(DefaultsThroughSpooler(QStringLiteral("Dot 180 Tractor")));
    {
        GlobalLockGuard lock(block.get());
        auto* dm = lock.as<DEVMODEW>();
        dm->dmCopies = 0;  // clamped to 1
        dm->dmDefaultSource = DMBIN_MANUAL;
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer.get(), nullptr, dm, dm, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
        EXPECT_EQ(dm->dmCopies, 1);
        EXPECT_EQ(dm->dmDefaultSource, DMBIN_MANUAL);
    }
}

TEST_F(SpoolerCalls, DocumentPropertiesRefusesATooSmallLockedBlock) {
    ScopedPrinter printer(QStringLiteral("Laser 600x1200"), 0);
    GlobalBlock small = BlockWith(DefaultsThroughSpooler(QStringLiteral("Dot 180 Tractor")));  // 1044 < 1264 bytes
    const DevModeBytes before = BytesOf(small.get());
    {
        GlobalLockGuard lock(small.get());
        SetLastError(0);
        EXPECT_LT(DocumentPropertiesW(nullptr, printer.get(), nullptr, lock.as<DEVMODEW>(), nullptr, DM_OUT_BUFFER), 0);
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    }
    EXPECT_EQ(BytesOf(small.get()), before);
}

TEST_F(SpoolerCalls, PromptWithoutAnswerQueueIsNotNeededForOtherModes) {
    ScopedPrinter printer(QStringLiteral("Office"), 0);
    DevModeBytes out(
        static_cast<std::size_t>(DocumentPropertiesW(nullptr, printer.get(), nullptr, nullptr, nullptr, 0)));
    EXPECT_EQ(DocumentProperties(nullptr, printer.get(), out, {}, DM_OUT_BUFFER), IDOK) << "defaults only";
    EXPECT_EQ(DevModeHeader(out).dmSize, 220);
}

// ---- capabilities ---------------------------------------------------------------

TEST_F(SpoolerCalls, PaperAndBinListsAreInDriverOrder) {
    EXPECT_EQ(PaperNames(QStringLiteral("Dot 180 Tractor")),
              (QStringList{"A4 210 x 297 mm", "B4 (JIS) 257 x 364 mm", "連続紙 10 x 11 in"}));
    EXPECT_EQ(PaperCodes(QStringLiteral("Dot 180 Tractor")), (std::vector<WORD>{9, 12, 300}));
    EXPECT_EQ(BinNames(QStringLiteral("Dot 180 Tractor")), (QStringList{"トラクタ", "手差し"}));
    EXPECT_EQ(BinNames(QStringLiteral("Dot 136 Halfwidth")).front(), QStringLiteral("ﾄﾗｸﾀ"));
    EXPECT_TRUE(BinNames(QStringLiteral("Label Fixed")).isEmpty());
    EXPECT_EQ(PaperNames(QStringLiteral("Office")).front(), QStringLiteral("A4"))
        << "table papers take the table's name";
}

TEST_F(SpoolerCalls, NameEntriesAreFixedWidth) {
    const QString sixtyFour(64, QChar(u'紙'));
    const QString thirty(30, QChar(u'段'));
    useJson(QStringLiteral(R"({"printers": [{"name": "Long", "driver": {"fields": ["paperSize", "defaultSource"]},
        "resolutions": [[300, 300]], "papers": [{"code": 300, "name": "%1", "width": 100, "height": 100}, {"code": 9}],
        "bins": [{"code": 7, "name": "%2"}]}]})")
                .arg(sixtyFour, thirty)
                .toUtf8());

    std::vector<WCHAR> papers(2 * DC_PAPERNAME_WIDTH, u'?');
    ASSERT_EQ(DeviceCapabilitiesW(u"Long", nullptr, DC_PAPERNAMES, papers.data(), nullptr), 2);
    EXPECT_EQ(papers[63], u'紙') << "an entry of exactly 64 characters has no terminator";
    EXPECT_EQ(papers[64], u'A') << "the next entry starts at 64 characters";

    std::vector<WCHAR> bins(DC_BINNAME_WIDTH, u'?');
    ASSERT_EQ(DeviceCapabilitiesW(u"Long", nullptr, DC_BINNAMES, bins.data(), nullptr), 1);
    EXPECT_EQ(FixedWideQString(bins.data(), DC_BINNAME_WIDTH), QString(24, QChar(u'段')))
        << "a longer bin name is cut to 24 characters";
}

struct CapabilityCase {
    const char* printer;
    WORD capability;
    int expected;
};

class Capability : public SpoolerCalls, public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P(Capability, AnswersWithoutBuffer) {
    const CapabilityCase& c = GetParam();
    const std::u16string name = QString::fromUtf8(c.printer).toStdU16String();
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, c.capability, nullptr, nullptr), c.expected)
        << c.printer << " capability " << c.capability;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Capability,
    ::testing::Values(
        CapabilityCase{"Dot 180 Tractor", DC_PAPERS, 3}, CapabilityCase{"Dot 180 Tractor", DC_PAPERNAMES, 3},
        CapabilityCase{"Dot 180 Tractor", DC_BINS, 2}, CapabilityCase{"Dot 180 Tractor", DC_BINNAMES, 2},
        CapabilityCase{"Dot 180 Tractor", DC_COPIES, 99}, CapabilityCase{"Dot 180 Tractor", DC_EXTRA, 824},
        CapabilityCase{"Dot 180 Tractor", DC_COLORDEVICE, 0}, CapabilityCase{"Laser 600x1200", DC_ENUMRESOLUTIONS, 3},
        CapabilityCase{"Laser 600x1200", DC_DUPLEX, 1}, CapabilityCase{"Laser 600x1200", DC_COLORDEVICE, 1},
        CapabilityCase{"Label Fixed", DC_ORIENTATION, 0}, CapabilityCase{"Label Fixed", DC_BINS, 0},
        CapabilityCase{"Hidden Fax", DC_PAPERS, 1}, CapabilityCase{"No Such Printer", DC_PAPERS, -1},
        CapabilityCase{"Office", 999, -1}),
    [](const ::testing::TestParamInfo<CapabilityCase>& info) {
        return TestCaseName(std::string(info.param.printer) + " DC " + std::to_string(info.param.capability));
    });

TEST_F(SpoolerCalls, TwoDriversOfOnePrinterNameHaveDifferentBlockSizes) {
    useFixture(QStringLiteral("two-drivers-824.json"));
    const DevModeBytes first = DefaultsThroughSpooler(QStringLiteral("Shared Laser"));
    useFixture(QStringLiteral("two-drivers-1044.json"));
    const DevModeBytes second = DefaultsThroughSpooler(QStringLiteral("Shared Laser"));
    EXPECT_EQ(first.size(), 220u + 824u);
    EXPECT_EQ(second.size(), 220u + 1044u);
    EXPECT_EQ(MergedThroughSpooler(QStringLiteral("Shared Laser"), first).size(), second.size())
        << "the other driver's block is merged into this driver's size";
}

}  // namespace
