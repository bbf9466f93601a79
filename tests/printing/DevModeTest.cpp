#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/DevMode.h"

#include <QFile>

#include <cstring>

using namespace kvplatform;

namespace {

TEST(FixedWideText, CutsToFitAndAlwaysTerminates) {
    WCHAR field[8];
    std::fill(std::begin(field), std::end(field), WCHAR(u'x'));
    SetFixedWideText(field, 8, u"ABCDEFGHIJ");
    EXPECT_EQ(FixedWideText(field, 8), u"ABCDEFG");
    EXPECT_EQ(field[7], 0);

    SetFixedWideText(field, 8, u"AB");
    EXPECT_EQ(FixedWideText(field, 8), u"AB");
    EXPECT_EQ(field[5], 0) << "the rest of the field is cleared";
}

TEST(FixedWideText, KeepsEveryCodeUnitEvenALeadingByteOrderMark) {
    const WCHAR field[4] = {0xFEFF, u'A', 0xD800, 0};
    const QString text = FixedWideQString(field, 4);
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text.at(0).unicode(), 0xFEFF);
    EXPECT_EQ(text.at(2).unicode(), 0xD800);
}

TEST(FixedWideText, ReadsAFullWidthEntryWithoutTerminator) {
    const WCHAR field[4] = {u'ト', u'ラ', u'ク', u'タ'};
    EXPECT_EQ(FixedWideText(field, 4), u"トラクタ");
}

struct BlockCase {
    const char* what;
    std::size_t blockSize;
    WORD dmSize;
    WORD dmDriverExtra;
    DevModeCheck expected;
};

class DevModeBlockCheck : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DevModeBlockCheck, JudgesTheHeader) {
    const BlockCase& c = GetParam();
    std::vector<std::byte> block(c.blockSize);
    if (c.blockSize >= sizeof(DEVMODEW)) {
        std::memcpy(block.data() + offsetof(DEVMODEW, dmSize), &c.dmSize, 2);
        std::memcpy(block.data() + offsetof(DEVMODEW, dmDriverExtra), &c.dmDriverExtra, 2);
    }
    EXPECT_EQ(ValidateDevModeBlock(block), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DevModeBlockCheck,
    ::testing::Values(BlockCase{"empty", 0, 0, 0, DevModeCheck::TooShort},
                      BlockCase{"one byte short", 219, 0, 0, DevModeCheck::TooShort},
                      BlockCase{"public record only", 220, 220, 0, DevModeCheck::Ok},
                      BlockCase{"private bytes inside", 1044, 220, 824, DevModeCheck::Ok},
                      BlockCase{"allocation larger than the record", 1100, 220, 824, DevModeCheck::Ok},
                      BlockCase{"private bytes past the end", 1043, 220, 824, DevModeCheck::ExtraOutOfBlock},
                      BlockCase{"old record size", 1044, 156, 824, DevModeCheck::BadSize},
                      BlockCase{"zero size", 1044, 0, 0, DevModeCheck::BadSize}),
    NameFromWhat<BlockCase>);

// The bytes of a device mode are stored in settings files: the driver's
// defaults must keep producing exactly the committed block.
TEST(DevModeFileFormat, DefaultsOfTheTractorPrinterMatchTheCommittedBlock) {
    PrintersFileResult file = ReadPrintersFile(FixturePath(QStringLiteral("standard.json")));
    ASSERT_TRUE(file.configuration) << file.error.toStdString();
    const DevModeBytes bytes = DefaultDevMode(file.configuration->printers.front());

    QFile golden(FixturePath(QStringLiteral("dot180-defaults.devmode")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    ASSERT_EQ(bytes.size(), std::size_t(expected.size()));
    EXPECT_EQ(std::memcmp(bytes.data(), expected.constData(), bytes.size()), 0);

    // A few fields at their published offsets, little-endian.
    auto word = [&](std::size_t at) {
        return int(std::to_integer<int>(bytes[at]) | std::to_integer<int>(bytes[at + 1]) << 8);
    };
    EXPECT_EQ(word(68), 220);  // dmSize
    EXPECT_EQ(word(70), 824);  // dmDriverExtra
    EXPECT_EQ(word(78), 9);    // dmPaperSize: A4
    EXPECT_EQ(word(88), 8);    // dmDefaultSource: tractor
    EXPECT_EQ(word(90), 180);  // dmPrintQuality
    EXPECT_EQ(word(96), 180);  // dmYResolution
}

}  // namespace
