// Full-width and half-width conversion on the component.
#include "kvprev/platform/ui/KeyboardState.h"
#include "kvprev/printer/kvSetPrinter.h"

#include "tests/recorder/RecorderFixture.h"
#include <array>

using namespace kvplatform;

namespace {

TEST_F(RecorderTest, WidthConversions) {
    auto prev = makePrev();
    EXPECT_EQ(prev->ToHankaku(QStringLiteral("１２３－４５６７")), QStringLiteral("123-4567"));
    EXPECT_EQ(prev->AlpToHank(QStringLiteral("ＡＢｃ１２！　")), QStringLiteral("ABc12！　"));
    // Both ends of the range: digits from '０', letters up to 'ｚ'; '／' and '｛' stay.
    EXPECT_EQ(prev->AlpToHank(QStringLiteral("／０９ＡＺａｚ｛")), QStringLiteral("／09AZaz｛"));
    EXPECT_EQ(prev->ToHankaku(QStringLiteral("！　")), QStringLiteral("! "));
    EXPECT_EQ(prev->ToZenkaku(QString()), QString());
    EXPECT_EQ(prev->ToZenkaku(QStringLiteral("ﾄﾗｸﾀ")), prev->ToZenkaku(QStringLiteral("トラクタ")));
}

TEST_F(RecorderTest, AcrobatOutLooksForTheNameInAnyCase) {
    auto prev = makePrev();
    EXPECT_FALSE(prev->AcrobatOut());
    prev->kvSetPrinter()->SetPrinterName(QStringLiteral("Adobe Acrobat Writer"));
    ASSERT_EQ(prev->kvSetPrinter()->PrinterName(), QStringLiteral("Adobe Acrobat Writer"));
    EXPECT_TRUE(prev->AcrobatOut());
}

TEST_F(RecorderTest, PrintingToAnAcrobatPrinterHoldsCtrlDuringTheJobOnly) {
    auto prev = makePrev();
    prev->kvSetPrinter()->SetPrinterName(QStringLiteral("Adobe Acrobat Writer"));
    std::array<BYTE, 256> before{};
    before[17] = 0x00;
    SetKeyboardState(before.data());
    BYTE during = 0;
    prev->OnPrint = TkvPrevPageEvent([&](TObject*, int) {
        std::array<BYTE, 256> now{};
        GetKeyboardState(now.data());
        during = now[17];
    });
    prev->BeginDoc();
    prev->EndDoc();
    prev->Print();
    EXPECT_EQ(during, 0x81);
    std::array<BYTE, 256> after{};
    GetKeyboardState(after.data());
    EXPECT_EQ(after[17], 0x00);
}

}  // namespace
