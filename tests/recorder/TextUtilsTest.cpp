// The line fitter on its own. IPAGothic is fixed pitch: at a font height of
// 4096 twips and a resolution of 1440 a device unit is 1/4096 em, so every
// half-width character advances 2048 and every full-width one 4096.
#include "kvprev/platform/text/ScaledFont.h"
#include "kvprev/recorder/TextUtils.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

using namespace kvplatform;

namespace {

constexpr int Half = 2048, Full = 4096;

LOGFONTW face(const char16_t* name) {
    LOGFONTW lf;
    lf.lfHeight = -40;
    const std::u16string s(name);
    std::copy(s.begin(), s.end(), lf.lfFaceName);
    return lf;
}

struct Fitted {
    int XOffset = -1, Count = -1;
    TDXArray DX;
    QString Rest;
};

Fitted fit(const QString& S, double Width, TFormatOptions Options = {}, const char16_t* name = u"IPAGothic",
           int Resolution = 1440, double FontHeight = 4096) {
    const LOGFONTW lf = face(name);
    const HFONT font = CreateFontIndirectW(&lf);
    Fitted f;
    FitTextLine(S, font, Resolution, FontHeight, Width, Options, f.XOffset, f.Count, f.DX, f.Rest);
    DeleteObject(font);
    return f;
}

TDXArray repeat(int n, int v) { return TDXArray(std::size_t(n), v); }
int sum(const TDXArray& dx) { return std::accumulate(dx.begin(), dx.end(), 0); }

TEST(FitTextLine, WordLongerThanTheLineIsCutBeforeTheFirstCharacterThatDoesNotFit) {
    const Fitted f = fit(QStringLiteral("abcdefgh"), 5.5 * Half);
    EXPECT_EQ(f.Count, 5);
    EXPECT_EQ(f.DX, repeat(5, Half));
    EXPECT_EQ(f.Rest, QStringLiteral("fgh"));
    EXPECT_EQ(f.XOffset, 0);
}

TEST(FitTextLine, FirstCharacterWiderThanTheLineStandsAloneWithNoAdvance) {
    const Fitted f = fit(QStringLiteral("あいう"), 2000);
    EXPECT_EQ(f.Count, 1);
    EXPECT_EQ(f.DX, TDXArray{0});
    EXPECT_EQ(f.Rest, QStringLiteral("いう"));
}

TEST(FitTextLine, BreaksAtTheLastBlankAndConsumesIt) {
    // "abc def g" fits, "h" does not.
    const Fitted f = fit(QStringLiteral("abc def ghi"), 9.5 * Half);
    EXPECT_EQ(f.Count, 7);
    EXPECT_EQ(f.DX, repeat(7, Half));
    EXPECT_EQ(f.Rest, QStringLiteral("ghi"));
    const Fitted runs = fit(QStringLiteral("abc   def"), 5 * Half);
    EXPECT_EQ(runs.Count, 3);
    EXPECT_EQ(runs.Rest, QStringLiteral("def"));
}

TEST(FitTextLine, JapaneseBreaksAfterTheLastCharacterThatFits) {
    const Fitted f = fit(QStringLiteral("あいうえお"), 3.5 * Full);
    EXPECT_EQ(f.Count, 3);
    EXPECT_EQ(f.DX, repeat(3, Full));
    EXPECT_EQ(f.Rest, QStringLiteral("えお"));
}

TEST(FitTextLine, BlanksAtTheEndOfAParagraphHangOnTheLastLine) {
    const Fitted f = fit(QStringLiteral("abc   "), 3.5 * Half);
    EXPECT_EQ(f.Count, 6);
    EXPECT_EQ(f.Rest, QString());
    // Leading blanks are no break opportunity: the word stays on their line.
    const Fitted lead = fit(QStringLiteral("  abcdef"), 4.5 * Half);
    EXPECT_EQ(lead.Count, 4);
    EXPECT_EQ(lead.Rest, QStringLiteral("cdef"));
}

TEST(FitTextLine, JustifyOpensSpaceBeforeFlaggedCharactersButKeepsTheLastLineNatural) {
    const double width = 9.5 * Half;
    const Fitted f = fit(QStringLiteral("abc def ghi"), width, {foJustify});
    EXPECT_EQ(f.DX, (TDXArray{Half, Half, Half + int(width) - 7 * Half, Half, Half, Half, Half}));
    EXPECT_EQ(sum(f.DX), int(width));
    EXPECT_EQ(fit(f.Rest, width, {foJustify}).DX, repeat(3, Half));
    // Japanese: every character but the first is a break opportunity.
    const Fitted ja = fit(QStringLiteral("あいうえお"), 3.5 * Full, {foJustify});
    EXPECT_EQ(ja.DX, (TDXArray{Full + Full / 4, Full + Full / 4, Full}));
}

TEST(FitTextLine, EvenSpreadsALastWordButNotASingleCharacter) {
    const double width = 9.5 * Half;
    const int extra = (int(width) - 3 * Half) / 2;
    EXPECT_EQ(fit(QStringLiteral("ghi"), width, {foEven}).DX, (TDXArray{Half + extra, Half + extra, Half}));
    EXPECT_EQ(fit(QStringLiteral("g"), width, {foEven}).DX, TDXArray{Half});
}

TEST(FitTextLine, RightAndCentreIndentTheLine) {
    // The line's natural width is 60 % of the width.
    const double width = 5 * Half;
    EXPECT_EQ(fit(QStringLiteral("abc"), width, {foRight}).XOffset, 2 * Half);
    EXPECT_EQ(fit(QStringLiteral("abc"), width, {foCenter}).XOffset, Half);
    EXPECT_EQ(fit(QStringLiteral("abc"), width, {foRight, foCenter}).XOffset, Half);
    // Justification space counts: a justified line needs no indent.
    EXPECT_EQ(fit(QStringLiteral("ab cd ef"), 5.5 * Half, {foRight}).XOffset, Half / 2);
    EXPECT_EQ(fit(QStringLiteral("ab cd ef"), 5.5 * Half, {foRight, foJustify}).XOffset, 0);
}

TEST(FitTextLine, KernsPairsOfPrintableAsciiOnly) {
    LOGFONTW reference = face(u"DejaVu Sans");
    reference.lfHeight = -4096;
    int av = 0;
    for (const KERNINGPAIR& p : ScaledFont::get(reference)->kerningPairs())
        if (p.wFirst == u'A' && p.wSecond == u'V') av = p.iKernAmount;
    ASSERT_NE(av, 0) << "DejaVu Sans kerns A and V";

    const double width = 100000;
    const Fitted plain = fit(QStringLiteral("AV"), width, {}, u"DejaVu Sans");
    const Fitted kerned = fit(QStringLiteral("AV"), width, {foKerning}, u"DejaVu Sans");
    EXPECT_EQ(kerned.DX[0], plain.DX[0] + av);
    EXPECT_EQ(kerned.DX[1], plain.DX[1]);
    for (const QString& s : {QStringLiteral("A V"), QStringLiteral("\u00C0V"), QStringLiteral("V\u00C0")})
        EXPECT_EQ(fit(s, width, {foKerning}, u"DejaVu Sans").DX, fit(s, width, {}, u"DejaVu Sans").DX)
            << s.toStdString();
}

TEST(FitTextLine, AdvancesRoundCumulativelyWithTiesToEven) {
    // Each character is 2.5 device units: the positions 2.5, 5, 7.5, 10.
    EXPECT_EQ(fit(QStringLiteral("abcd"), 100000, {}, u"IPAGothic", 10, 720).DX, (TDXArray{2, 3, 2, 3}));
}

TEST(FitTextLine, AJustifiedLineIsAsWideAsTheLineWithinOneDeviceUnit) {
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running far away");
    for (const double width : {2000.0, 2345.0, 3001.5, 3500.0, 4444.0}) {
        const Fitted f = fit(text, width, {foJustify}, u"DejaVu Sans", 600, 200);
        ASSERT_FALSE(f.Rest.isEmpty());
        EXPECT_NEAR(sum(f.DX), width * 600 / 1440, 1.0) << width;
    }
}

TEST(FitTextLine, EmptyTextAndZeroMeasuresEndAtOnce) {
    const Fitted empty = fit(QString(), 1000);
    EXPECT_EQ(empty.Count, 0);
    EXPECT_TRUE(empty.DX.empty());
    EXPECT_EQ(empty.XOffset, 0);
    EXPECT_TRUE(empty.Rest.isEmpty());
    // No width or no font height: one character per line, never a division by zero.
    for (const auto& [width, height] : {std::pair{0.0, 4096.0}, std::pair{1000.0, 0.0}, std::pair{0.0, 0.0}}) {
        const Fitted f = fit(QStringLiteral("あいう"), width, {foJustify, foRight}, u"IPAGothic", 1440, height);
        EXPECT_EQ(f.Count, 1);
        EXPECT_EQ(f.Rest, QStringLiteral("いう"));
    }
}

TEST(FitTextLine, NeverSplitsASurrogatePair) {
    // U+20BB7 (a variant of 吉) takes two UTF-16 units.
    LOGFONTW reference = face(u"IPAGothic");
    reference.lfHeight = -4096;
    const int w = ScaledFont::get(reference)->codePointWidth(0x20BB7);
    ASSERT_GT(w, 0);
    const QString pair = QString::fromUcs4(U"\U00020BB7");
    const Fitted two = fit(pair + pair + pair, 2.5 * w);
    EXPECT_EQ(two.Count, 4);
    EXPECT_EQ(two.Rest, pair);
    const Fitted alone = fit(pair + QStringLiteral("あ"), 100);
    EXPECT_EQ(alone.Count, 2);
    EXPECT_EQ(alone.Rest, QStringLiteral("あ"));
}

}  // namespace
