// The designed paper record and the internal printer settings in stored forms.
#include "platform/component/MemoryStream.h"
#include "platform/component/ObjectText.h"
#include "printer/kvSetPrinter.h"
#include "tests/recorder/RecorderFixture.h"

namespace {

// The preview component of the demo form, as its text form stores it.
const char* kDemoForm = R"(object kvPrev1: TkvPrev
  kvSetPrinter = kvPrev1.Default
  LeftMargin = 47
  TopMargin = 47
  RightMargin = 46
  BottomMargin = 139
  PageCount = 1
  Title = 'Preview'
  PaperColor = clWhite
  ViewClip = True
  DesignPaperValue = (
    'EPSON VP-880'
    'A4'
    ''
    2099
    2968
    180
    180
    0
    32
    2061
    43
    2926
    9)
end
)";

std::unique_ptr<TkvPrev> readForm(const QString& text) {
    auto prev = std::make_unique<TkvPrev>(nullptr);
    ReadComponentFromText(text, prev.get());
    return prev;
}

TEST_F(RecorderTest, TheDemoFormShowsItsDesignedPaperWithoutPrinters) {
    usePrinters("empty.json");
    auto prev = readForm(QString::fromUtf8(kDemoForm));
    EXPECT_EQ(prev->PaperWidth(), 2099);
    EXPECT_EQ(prev->PaperHeight(), 2968);
    EXPECT_EQ(prev->LeftOffset(), 32);
    EXPECT_EQ(prev->TopOffset(), 43);
    EXPECT_EQ(prev->RightOffset(), 2061);
    EXPECT_EQ(prev->BottomOffset(), 2926);
    EXPECT_EQ(prev->XResolution(), 180);
    EXPECT_EQ(prev->YResolution(), 180);
    EXPECT_EQ(prev->DesignPrinterName(), QStringLiteral("EPSON VP-880"));
    EXPECT_EQ(prev->DesignPaperNumber(), 9);
    EXPECT_EQ(prev->BottomMargin(), 139);
    // And its pages are laid out on that paper.
    prev->BeginDoc();
    prev->EndDoc();
    EXPECT_EQ(prev->GetMetaImage(1)->MMWidth(), 20990);
}

TEST_F(RecorderTest, WithAPrinterTheLoadedFormReportsThatPrintersGeometry) {
    auto prev = readForm(QString::fromUtf8(kDemoForm).replace(QStringLiteral("2099\n"), QStringLiteral("2500\n")));
    EXPECT_EQ(prev->PaperWidth(), 2099);  // recomputed from the printer once loaded
    EXPECT_EQ(prev->DesignPaperNumber(), 9);
}

TEST_F(RecorderTest, ABrokenPaperRecordKeepsWhatWasReadAndTheFormStillLoads) {
    usePrinters("empty.json");
    const QString broken = QStringLiteral(
        "object kvPrev1: TkvPrev\n  Title = 'kept'\n  DesignPaperValue = (\n    'P'\n    'A4'\n    ''\n    2099\n    'oops')\n  ViewClip = False\nend\n");
    std::unique_ptr<TkvPrev> prev;
    ASSERT_NO_THROW(prev = readForm(broken));
    EXPECT_EQ(prev->DesignPrinterName(), QStringLiteral("P"));
    EXPECT_EQ(prev->PaperWidth(), 2099);
    EXPECT_EQ(prev->Title(), QStringLiteral("kept"));
    EXPECT_FALSE(prev->ViewClip());
}

TEST_F(RecorderTest, PaperRecordAndPrinterDataRoundTrip) {
    auto prev = makePrev();
    prev->SetName(QStringLiteral("kvPrev1"));
    const QString bin = prev->kvSetPrinter()->BinName();
    const QString text = ComponentToText(prev.get());
    EXPECT_TRUE(text.contains(QStringLiteral("DesignPaperValue = (")));
    EXPECT_TRUE(text.contains(QStringLiteral("PrinterData = {")));
    EXPECT_TRUE(text.contains(QStringLiteral("'Dot 180 Tractor'")));
    EXPECT_TRUE(text.contains(QStringLiteral("'トラクタ'")) || text.contains(QStringLiteral("#12488")));

    auto copy = readForm(text);
    EXPECT_EQ(copy->DesignPrinterName(), QStringLiteral("Dot 180 Tractor"));
    EXPECT_EQ(copy->DesignBinName(), bin);
    EXPECT_FALSE(bin.isEmpty());
    EXPECT_EQ(copy->DesignPaperNumber(), 9);
    EXPECT_EQ(copy->kvSetPrinter()->PrinterName(), QStringLiteral("Dot 180 Tractor"));
}

TEST_F(RecorderTest, TheTextSnapshotRestoresThePrinterSettingsAtBeginDoc) {
    auto prev = makePrev();
    prev->SetName(QStringLiteral("kvPrev1"));
    const QString snapshot = prev->SettingsToText();
    ASSERT_FALSE(snapshot.isEmpty());
    EXPECT_TRUE(snapshot.startsWith(QStringLiteral("object Default: TkvSetPrinter")));
    ASSERT_TRUE(prev->kvSetPrinter()->SetOrientation(poLandscape));
    prev->TextToSettings(snapshot);
    EXPECT_EQ(prev->kvSetPrinter()->Orientation(), poPortrait);
}

}  // namespace
