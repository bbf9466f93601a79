#include "kvprev/platform/text/ScaledFont.h"
#include "tests/text/TextTestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace kvplatform;

namespace {

std::optional<int> KernAmount(const std::vector<KERNINGPAIR>& pairs, char16_t first, char16_t second) {
    auto it = std::find_if(pairs.begin(), pairs.end(),
                           [&](const KERNINGPAIR& p) { return p.wFirst == first && p.wSecond == second; });
    return it == pairs.end() ? std::nullopt : std::optional<int>(it->iKernAmount);
}

// Qt's own kerning of the pair at 2048 pixels, i.e. in DejaVu's design units.
double OracleDesignKerning(const QString& pair) {
    const QRawFont oracle = OracleRawFont(kDejaVuSansFile, 2048);
    const QVector<quint32> glyphs = oracle.glyphIndexesForString(pair);
    const QVector<QPointF> plain = oracle.advancesForGlyphIndexes(glyphs);
    const QVector<QPointF> kerned = oracle.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    return kerned[0].x() - plain[0].x();
}

TEST(Kerning, DejaVuSansKernsAV) {
    const double design = OracleDesignKerning(QStringLiteral("AV"));
    ASSERT_LT(design, 0);
    const ScaledFont reference(MakeLogFont(QStringLiteral("DejaVu Sans"), -2048));
    EXPECT_EQ(KernAmount(reference.kerningPairs(), u'A', u'V'), std::lround(design));

    // Scaled to the size, and by lfWidth.
    const ScaledFont small(MakeLogFont(QStringLiteral("DejaVu Sans"), -37));
    EXPECT_EQ(KernAmount(small.kerningPairs(), u'A', u'V'), std::lround(design * 37 / 2048));
    const ScaledFont wide(MakeLogFont(QStringLiteral("DejaVu Sans"), -2048, 2 * 1038));
    EXPECT_EQ(KernAmount(wide.kerningPairs(), u'A', u'V'), std::lround(2 * design));
}

TEST(Kerning, AgreesWithQtForAssortedPairs) {
    const ScaledFont font(MakeLogFont(QStringLiteral("DejaVu Sans"), -2048));
    const std::vector<KERNINGPAIR> pairs = font.kerningPairs();
    ASSERT_TRUE(std::is_sorted(pairs.begin(), pairs.end(), [](const KERNINGPAIR& a, const KERNINGPAIR& b) {
        return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
    }));
    for (const char16_t* pair : {u"AV", u"AA", u"To", u"LT", u"Ya", u" A", u"ab", u"11", u"r."}) {
        const QString text = QString::fromUtf16(pair);
        EXPECT_EQ(KernAmount(pairs, pair[0], pair[1]).value_or(0), std::lround(OracleDesignKerning(text)))
            << text.toStdString();
    }
}

TEST(Kerning, IpaFacesHaveNone) {
    for (const char* face : {"IPAGothic", "IPAPGothic", "IPAMincho", "IPAPMincho"}) {
        const ScaledFont font(MakeLogFont(QString::fromLatin1(face), -4096));
        EXPECT_TRUE(font.kerningPairs().empty()) << face;
    }
}

}  // namespace
