#include "kvprev/platform/text/FaceSubstitution.h"
#include "kvprev/platform/text/ScaledFont.h"
#include "tests/support/TestCaseName.h"
#include "tests/text/TextTestFonts.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kvplatform;

namespace {

struct SubstitutionCase {
    const char16_t* requested;
    const char16_t* family;
};

void PrintTo(const SubstitutionCase& c, std::ostream* os) { *os << QString::fromUtf16(c.requested).toStdString(); }

class FaceSubstitution : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(FaceSubstitution, MapsRequestedNameToInstalledFamily) {
    const SubstitutionCase c = GetParam();
    EXPECT_EQ(SubstituteFaceName(QString::fromUtf16(c.requested)), QString::fromUtf16(c.family));
}

// Numbered, as only the Latin letters of a name (full-width ones folded) show.
std::string SubstitutionName(const testing::TestParamInfo<SubstitutionCase>& info) {
    std::string latin;
    for (const char16_t* c = info.param.requested; *c; ++c) {
        const char16_t folded = *c >= u'！' && *c <= u'～' ? char16_t(*c - 0xFEE0) : *c;
        latin += folded < 0x80 ? char(folded) : ' ';
    }
    return std::to_string(info.index) + "_" + TestCaseName(latin) + "_to_" +
           TestCaseName(QString::fromUtf16(info.param.family).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Names, FaceSubstitution,
    testing::Values(
        // Windows faces, in full-width and Latin spelling, any case.
        SubstitutionCase{u"ＭＳ Ｐゴシック", u"IPAPGothic"}, SubstitutionCase{u"MS PGothic", u"IPAPGothic"},
        SubstitutionCase{u"ＭＳ ゴシック", u"IPAGothic"}, SubstitutionCase{u"MS Gothic", u"IPAGothic"},
        SubstitutionCase{u"ms gothic", u"IPAGothic"}, SubstitutionCase{u"ＭＳ Ｐ明朝", u"IPAPMincho"},
        SubstitutionCase{u"MS PMincho", u"IPAPMincho"}, SubstitutionCase{u"ＭＳ 明朝", u"IPAMincho"},
        SubstitutionCase{u"MS Mincho", u"IPAMincho"},
        // Installed families are used as they are, also under their local names.
        SubstitutionCase{u"IPAGothic", u"IPAGothic"}, SubstitutionCase{u"DejaVu Sans", u"DejaVu Sans"},
        SubstitutionCase{u"dejavu sans", u"DejaVu Sans"}, SubstitutionCase{u"IPAゴシック", u"IPAゴシック"},
        // Empty or unknown: the default Japanese face, never fontconfig's guess.
        SubstitutionCase{u"", u"IPAPGothic"}, SubstitutionCase{u"No Such Face Anywhere", u"IPAPGothic"},
        SubstitutionCase{u"ＭＳ ＵＩ Gothic", u"IPAPGothic"}),
    SubstitutionName);

TEST(FaceSubstitutionDefault, IsIpaPGothic) { EXPECT_EQ(DefaultFaceFamily(), QStringLiteral("IPAPGothic")); }

TEST(ScaledFontFace, VerticalPrefixIsStrippedBeforeSubstitution) {
    const ScaledFont font(MakeLogFont(QStringLiteral("@ＭＳ 明朝"), -37));
    EXPECT_TRUE(font.isVertical());
    EXPECT_EQ(font.requestedFace(), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(font.resolvedFamily(), QStringLiteral("IPAMincho"));
    ASSERT_NE(font.face(), nullptr);
}

TEST(ScaledFontFace, FaceNameWithoutTerminatorIsCutAt31Characters) {
    LOGFONTW lf = MakeLogFont(QString(), -37);
    for (WCHAR& c : lf.lfFaceName) c = u'X';
    const ScaledFont font(lf);
    EXPECT_EQ(font.requestedFace(), QString(31, u'X'));
    EXPECT_EQ(font.resolvedFamily(), DefaultFaceFamily());
}

TEST(ScaledFontCache, EqualRecordsShareOneFont) {
    LOGFONTW a = MakeLogFont(QStringLiteral("MS Gothic"), -37);
    LOGFONTW b = a;
    b.lfFaceName[20] = u'Z';  // beyond the terminator: not part of the name
    EXPECT_EQ(ScaledFont::get(a), ScaledFont::get(b));
    LOGFONTW c = a;
    c.lfHeight = -38;
    EXPECT_NE(ScaledFont::get(a), ScaledFont::get(c));
}

}  // namespace
