#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/PaperTable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QString>

using namespace kvplatform;

namespace {

// A PWG name carries its own size ("iso_a4_210x297mm", "na_letter_8.5x11in"):
// every row's size must agree with its name.
TEST(PaperTable, SizesAgreeWithTheirPwgNames) {
    const QRegularExpression sizePart(QStringLiteral("_([0-9.]+)x([0-9.]+)(mm|in)$"));
    for (const PaperSpec& p : PaperTable()) {
        const auto m = sizePart.match(QLatin1String(p.pwgName));
        ASSERT_TRUE(m.hasMatch()) << p.pwgName;
        const double unit = m.captured(3) == QLatin1String("mm") ? 1000 : 25400;
        EXPECT_NEAR(p.widthUm, m.captured(1).toDouble() * unit, 1) << p.pwgName;
        EXPECT_NEAR(p.heightUm, m.captured(2).toDouble() * unit, 1) << p.pwgName;
        EXPECT_LE(p.widthUm, p.heightUm) << p.pwgName << " is stored in portrait";
    }
}

TEST(PaperTable, KeysAreUnique) {
    QSet<int> codes;
    QSet<QString> names;
    for (const PaperSpec& p : PaperTable()) {
        if (p.windowsCode != 0) {
            EXPECT_FALSE(codes.contains(p.windowsCode)) << p.windowsCode;
            codes.insert(p.windowsCode);
        }
        EXPECT_FALSE(names.contains(QLatin1String(p.pwgName))) << p.pwgName;
        names.insert(QLatin1String(p.pwgName));
    }
}

struct CodeCase {
    int code;
    const char* pwg;
    int widthTenths;
    int heightTenths;
};

class PaperCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(PaperCodes, MapToTheirPaper) {
    const CodeCase& c = GetParam();
    const PaperSpec* p = PaperByWindowsCode(c.code);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->pwgName, c.pwg);
    EXPECT_EQ(TenthMmFromUm(p->widthUm), c.widthTenths);
    EXPECT_EQ(TenthMmFromUm(p->heightUm), c.heightTenths);
    EXPECT_EQ(PaperByPwgName(c.pwg), p);
}

// ISO B and JIS B are different papers with different codes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaperCodes,
    ::testing::Values(CodeCase{9, "iso_a4_210x297mm", 2100, 2970}, CodeCase{8, "iso_a3_297x420mm", 2970, 4200},
                      CodeCase{13, "jis_b5_182x257mm", 1820, 2570}, CodeCase{34, "iso_b5_176x250mm", 1760, 2500},
                      CodeCase{12, "jis_b4_257x364mm", 2570, 3640}, CodeCase{42, "iso_b4_250x353mm", 2500, 3530},
                      CodeCase{43, "jpn_hagaki_100x148mm", 1000, 1480}, CodeCase{1, "na_letter_8.5x11in", 2159, 2794},
                      CodeCase{7, "na_executive_7.25x10.5in", 1842, 2667}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return TestCaseName(info.param.pwg); });

// The Windows code of the paper found by size, -1 for none.
int CodeBySize(int widthUm, int heightUm) {
    const PaperSpec* p = PaperBySize(widthUm, heightUm);
    return p ? p->windowsCode : -1;
}

TEST(PaperTable, FindsPapersBySizeWithinATolerance) {
    // CUPS reports A4 from a PPD as 209.90 x 297.04 mm.
    EXPECT_EQ(CodeBySize(209900, 297040), 9);
    EXPECT_EQ(CodeBySize(297000, 210000), 9) << "a turned size is the same paper";
    EXPECT_EQ(CodeBySize(182000, 257000), 13);
    EXPECT_EQ(CodeBySize(176000, 250000), 34);
    EXPECT_EQ(CodeBySize(212000, 297000), -1) << "2 mm off is another paper";
    EXPECT_EQ(CodeBySize(50000, 70000), -1);
}

}  // namespace
