#include "kvprev/platform/locale/WidthMapping.h"

#include <gtest/gtest.h>

using namespace kvplatform;

namespace {

struct WidthCase {
    const char* name;
    const char16_t* half;
    const char16_t* full;
};

class BothWays : public ::testing::TestWithParam<WidthCase> {};

TEST_P(BothWays, MapsToTheOtherFormAndBack) {
    const QString half = QString::fromUtf16(GetParam().half), full = QString::fromUtf16(GetParam().full);
    EXPECT_EQ(ToFullWidth(half), full);
    EXPECT_EQ(ToHalfWidth(full), half);
}

INSTANTIATE_TEST_SUITE_P(Cases, BothWays,
                         ::testing::Values(WidthCase{"Digits", u"1234-567", u"１２３４－５６７"},
                                           WidthCase{"Latin", u"Abc xyz!~", u"Ａｂｃ　ｘｙｚ！～"},
                                           WidthCase{"Katakana", u"ﾄﾗｸﾀ", u"トラクタ"},
                                           WidthCase{"VoicedKana", u"ｶﾞｷﾞﾊﾟｳﾞｰ", u"ガギパヴー"},
                                           WidthCase{"Punctuation", u"｢ｱｲ｣｡､･", u"「アイ」。、・"},
                                           WidthCase{"Yen", u"¥100", u"￥１００"}, WidthCase{"Empty", u"", u""}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST(WidthMapping, LeavesOtherCharactersAlone) {
    EXPECT_EQ(ToHalfWidth(u"ひらがな漢字ヵ"), QString::fromUtf16(u"ひらがな漢字ヵ"));
    EXPECT_EQ(ToFullWidth(u"漢字ひら"), QString::fromUtf16(u"漢字ひら"));
    // A voiced mark that joins nothing stays a spacing mark, not a combining one.
    EXPECT_EQ(ToFullWidth(u"ﾞｱﾟ"), QString::fromUtf16(u"゛ア゜"));
}

TEST(WidthMapping, LocaleCallTellsTheLengthThenMaps) {
    const WCHAR src[] = u"ｶﾞｶﾞ";
    EXPECT_EQ(LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_FULLWIDTH, src, 4, nullptr, 0), 2);
    WCHAR dest[2];
    EXPECT_EQ(LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_FULLWIDTH, src, 4, dest, 2), 2);
    EXPECT_EQ(QString::fromUtf16(dest, 2), QString::fromUtf16(u"ガガ"));
    EXPECT_EQ(LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_HALFWIDTH, u"ガ", 1, dest, 1), 0);  // too small
    EXPECT_EQ(LCMapStringW(LOCALE_SYSTEM_DEFAULT, 0, src, 4, dest, 2), 0);
}

}  // namespace
