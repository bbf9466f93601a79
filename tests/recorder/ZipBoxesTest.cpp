// Postal-code boxes: the four layouts, the digits, preview and printing.
#include "kvprev/printer/kvSetPrinter.h"
#include "tests/recorder/DrawingFixture.h"
#include "tests/support/TestCaseName.h"

#include <QRegularExpression>

using namespace kvplatform;

namespace {

struct ZipCase {
    const char* name;
    bool large, landscape;
    // From the table of layouts: the first box's corner from the page's right
    // edge and from its top (portrait) or bottom (landscape) edge, box, pitch,
    // the second group's offset, the hyphen, the two pens.
    int fromRight, fromEdge, boxW, boxH, pitch, group2;
    POINT hyphenFrom, hyphenTo;
    int pen1, pen2, drop;
};

void PrintTo(const ZipCase& c, std::ostream* os) { *os << c.name; }

QString polyline(int x, int y, int w, int h) {
    return QStringLiteral("Polyline %1,%2 %3,%2 %3,%4 %1,%4 %1,%2").arg(x).arg(y).arg(x + w).arg(y + h);
}

class ZipLayouts : public DrawingTest, public ::testing::WithParamInterface<ZipCase> {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        if (GetParam().landscape) {
            // A new component: the view keeps the size of its first document.
            prev_ = makePrev();
            prev().kvSetPrinter()->SetOrientation(poLandscape);
            prev().BeginDoc();
            mark();
        }
    }
};

TEST_P(ZipLayouts, BoxesHyphenAndDigitsSitWhereTheTableSays) {
    const ZipCase& c = GetParam();
    const int D = 11;  // the display offset moves the row down, or the column right
    const int vw = prev().ViewWidth(), vh = prev().ViewHeight();
    ASSERT_EQ(c.landscape, vw > vh);
    const int x0 = c.landscape ? vw - c.fromRight + D : vw - c.fromRight;
    const int y0 = c.landscape ? vh - c.fromEdge : c.fromEdge + D;
    auto corner = [&](int i) {
        const int along = i < 3 ? i * c.pitch : c.group2 + (i - 3) * c.pitch;
        return c.landscape ? POINT{x0, y0 + along} : POINT{x0 + along, y0};
    };
    prev().FontHeight(-40);
    mark();
    // Offsets for printing make no difference in the preview.
    c.large ? prev().ZipOutEx(QStringLiteral("１２３－４５６７"), 500, 500, false, D)
            : prev().ZipOut(QStringLiteral("１２３－４５６７"), 500, 500, false, D);
    const QStringList d = drawn();

    QStringList boxes;
    for (int i = 0; i < 7; ++i) boxes << polyline(corner(i).x, corner(i).y, c.boxW, c.boxH);
    EXPECT_EQ(ofKind(d, QStringLiteral("Polyline")), boxes);
    EXPECT_EQ(ofKind(d, QStringLiteral("LineTo")),
              QStringList{QStringLiteral("LineTo %1,%2").arg(x0 + c.hyphenTo.x).arg(y0 + c.hyphenTo.y)});
    EXPECT_TRUE(d.contains(QStringLiteral("MoveTo %1,%2").arg(x0 + c.hyphenFrom.x).arg(y0 + c.hyphenFrom.y)));
    EXPECT_EQ(ofKind(d, QStringLiteral("SelectPen")),
              QStringList({QStringLiteral("SelectPen style=0 width=%1 color=$AAAAFF").arg(c.pen1),
                           QStringLiteral("SelectPen style=0 width=%1 color=$AAAAFF").arg(c.pen2)}));
    // The second group is drawn with the thinner pen: its first box follows the second pen.
    EXPECT_LT(d.indexOf(ofKind(d, QStringLiteral("SelectPen")).last()), d.indexOf(boxes[3]));
    EXPECT_GT(d.indexOf(ofKind(d, QStringLiteral("SelectPen")).last()), d.indexOf(boxes[2]));

    const QStringList texts = ofKind(d, QStringLiteral("ExtTextOut"));
    ASSERT_EQ(texts.size(), 7);
    const int w = canvas().TextWidth(QStringLiteral("0")), h = canvas().TextHeight(QStringLiteral("0"));
    for (int i = 0; i < 7; ++i) {
        const POINT p = corner(i);
        if (c.landscape) {
            const int x = x0 + int(c.boxW / 2.0 + h / 2.0) + 3, y = p.y + int(c.boxH / 2.0 - w / 2.0);
            EXPECT_EQ(texts[i], QStringLiteral("ExtTextOut %1,%2 opt=0 '%3'").arg(x).arg(y).arg(i + 1));
        } else {
            const int top = p.y + c.drop;
            EXPECT_TRUE(texts[i].endsWith(QStringLiteral("'%1' rect=%2,%3,%4,%5")
                                              .arg(i + 1)
                                              .arg(p.x)
                                              .arg(top)
                                              .arg(p.x + c.boxW)
                                              .arg(top + c.boxH)))
                << texts[i].toStdString();
        }
    }
    if (c.landscape) {
        EXPECT_TRUE(drawn("SelectFont").join(QString()).contains(QStringLiteral("esc=2700")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Four, ZipLayouts,
    ::testing::Values(
        ZipCase{"ZipOutPortrait", false, false, 552, 120, 60, 85, 70, 216, {200, 40}, {214, 40}, 5, 2, 0},
        ZipCase{"ZipOutLandscape", false, true, 205, 552, 85, 60, 70, 216, {40, 200}, {40, 215}, 5, 2, 0},
        ZipCase{"ZipOutExPortrait", true, false, 1007, 185, 105, 138, 120, 370, {345, 65}, {368, 65}, 7, 3, 2},
        ZipCase{"ZipOutExLandscape", true, true, 323, 1007, 138, 105, 120, 370, {65, 345}, {65, 367}, 7, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class ZipDigits : public DrawingTest {
protected:
    QStringList digitsOf(const QStringList& ops) {
        QStringList out;
        static const QRegularExpression digit(QStringLiteral("'(\\d)'"));
        for (const QString& op : ofKind(ops, QStringLiteral("ExtTextOut"))) out << digit.match(op).captured(1);
        return out;
    }
};

TEST_F(ZipDigits, OnlyDigitsCountAndAtMostSevenAreDrawn) {
    struct Case {
        const char* zip;
        const char* digits;
    };
    for (const Case& c : {Case{"123", "123"}, Case{"〒１２３-45678", "1234567"}, Case{"abc－", ""}, Case{"", ""}}) {
        mark();
        prev().ZipOut(QString::fromUtf8(c.zip), 0, 0, false, 0);
        EXPECT_EQ(digitsOf(drawn()).join(QString()), QLatin1String(c.digits)) << c.zip;
        EXPECT_EQ(drawn("Polyline").size(), 7) << c.zip;  // empty boxes stay
    }
    // Three digits fill the first group only.
    mark();
    prev().ZipOut(QStringLiteral("123"), 0, 0, false, 0);
    const QStringList texts = drawn("ExtTextOut");
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[2].contains(QStringLiteral("rect=%1,").arg(prev().ViewWidth() - 552 + 140)));
}

// On-demand pages: drawn for the preview (not printing) and again for the printer.
class ZipPrinting : public RecorderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ZipPrinting, BoxesOnPaperOnlyWithPrtOutAndOffsetsOnlyWhilePrinting) {
    const bool prtOut = GetParam();
    auto prev = makePrev();
    TkvPrev* p = prev.get();
    prev->SetPageCount(1);
    prev->SetProcName(TPrevProc([&] { p->ZipOut(QStringLiteral("1234567"), 30, 40, prtOut, 0); }));
    const int x0 = prev->ViewWidth() - 552, y0 = 120;

    const QStringList preview = deepOpsOf(*prev->GetMetaImage(1));
    EXPECT_TRUE(preview.contains(polyline(x0, y0, 60, 85)));
    EXPECT_TRUE(ofKind(preview, QStringLiteral("SelectPen"))
                    .join(QString())
                    .contains(prtOut ? QStringLiteral("color=$0000FF") : QStringLiteral("color=$AAAAFF")));
    EXPECT_TRUE(
        ofKind(preview, QStringLiteral("ExtTextOut")).value(0).contains(QStringLiteral("rect=%1,%2,").arg(x0).arg(y0)));

    prev->Print();
    ASSERT_EQ(printedPageCount(), 1);
    QStringList printed;
    for (const QString& line : printedPages().at(0).split(QLatin1Char('\n'))) printed << line.trimmed();
    EXPECT_EQ(printed.contains(polyline(x0 + 30, y0 + 40, 60, 85)), prtOut);
    EXPECT_EQ(ofKind(printed, QStringLiteral("Polyline")).size(), prtOut ? 7 : 0);
    if (prtOut) {
        EXPECT_TRUE(ofKind(printed, QStringLiteral("SelectPen"))
                        .join(QString())
                        .contains(QStringLiteral("width=5 color=$0000FF")));
    }
    const QStringList texts = ofKind(printed, QStringLiteral("ExtTextOut"));
    ASSERT_EQ(texts.size(), 7);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("rect=%1,%2,").arg(x0 + 30).arg(y0 + 40))) << texts[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(PrtOut, ZipPrinting, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "PrtOut" : "PreviewOnly"); });

TEST_F(ZipDigits, ARecordedPageIsPrintedAsRecordedWithItsBoxes) {
    prev().ZipOut(QStringLiteral("1234567"), 30, 40, false, 0);
    prev().EndDoc();
    prev().Print();
    ASSERT_EQ(printedPageCount(), 1);
    QStringList printed;
    for (const QString& line : printedPages().at(0).split(QLatin1Char('\n'))) printed << line.trimmed();
    EXPECT_TRUE(printed.contains(polyline(prev().ViewWidth() - 552, 120, 60, 85)));
}

}  // namespace
