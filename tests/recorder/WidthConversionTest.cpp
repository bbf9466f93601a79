// Full-width and half-width conversion on the component.
#include "printer/kvSetPrinter.h"
#include "tests/recorder/RecorderFixture.h"

namespace {

TEST_F(RecorderTest, WidthConversions) {
    auto prev = makePrev();
    EXPECT_EQ(prev->ToHankaku(QStringLiteral("１２３－４５６７")), QStringLiteral("123-4567"));
    EXPECT_EQ(prev->AlpToHank(QStringLiteral("ＡＢｃ１２！　")), QStringLiteral("ABc12！　"));
    EXPECT_EQ(prev->ToHankaku(QStringLiteral("！　")), QStringLiteral("! "));
    EXPECT_EQ(prev->ToZenkaku(QString()), QString());
    EXPECT_EQ(prev->ToZenkaku(QStringLiteral("ﾄﾗｸﾀ")), prev->ToZenkaku(QStringLiteral("トラクタ")));
}

TEST_F(RecorderTest, AcrobatOutLooksForTheNameInAnyCase) {
    auto prev = makePrev();
    EXPECT_FALSE(prev->AcrobatOut());
    ASSERT_TRUE(prev->kvSetPrinter()->PrintersCount() > 0);
}

}  // namespace
