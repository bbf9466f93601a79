// 100 pages of Japanese and mixed running text, laid out and recorded by
// StringListOut, against QTextLayout at the same font and width with each
// line drawn into a QPicture, page by page. Both sides end with pages that
// hold the text, its font and its positions (a QPicture stores a text item,
// not glyphs; a recorded page stores the text with its advances), so each
// side's measuring is timed: the advance tables of the line fitter here,
// HarfBuzz shaping and Unicode line breaking in QTextLayout. Rounds are
// interleaved; the figure is the median of the per-round ratios. Also: the
// time per character of one paragraph without a break opportunity at two
// lengths (it should not grow with the length).
#include "platform/graphics/Gdi.h"
#include "platform/printing/Spooler.h"
#include "platform/printing/VirtualSpooler.h"
#include "recorder/kvPrev.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Pages = 100, Xl = 200, Xr = 1900, Top = 200, Bottom = 2700, RowH = 60, Em = 40;
constexpr int Rounds = 7;
const QString Face = QStringLiteral("IPAGothic");

const char16_t* const Sentences[] = {
    u"本契約は、甲と乙との間の取引に関する基本的な事項を定めるものとする。",
    u"乙は、甲の書面による承諾なしに、本契約上の地位を第三者に譲渡してはならない。",
    u"The supplier shall deliver the goods by 30 June 2024 at the latest.",
    u"納品書（控え）は、検収後ただちに「経理部」へ提出すること。",
    u"Payment is due within 60 days of the invoice date, net of any discount.",
    u"本書に定めのない事項については、甲乙誠意をもって協議のうえ決定する。",
    u"価格は税込み 12,800 円とし、送料は別途請求する。",
    u"不可抗力により履行が遅れた場合、当事者はその責任を負わないものとする。",
};

QStringList paragraphs() {
    QStringList out;
    // About 45 lines of 42 characters a page.
    for (int p = 0; out.join(QString()).size() < Pages * 2050; ++p) {
        QString s;
        for (int k = 0; k < 3 + p % 4; ++k) s += QString::fromUtf16(Sentences[(p * 5 + k) % std::size(Sentences)]);
        out << s;
    }
    return out;
}

// The component: every page flowed into the page canvas, justified, kinsoku on.
double flowSeconds(TkvPrev& prev, const QStringList& text, int& pages) {
    QElapsedTimer timer;
    timer.start();
    TStringList sl;
    for (const QString& s : text) sl.Add(s);
    prev.BeginDoc();
    pages = 1;
    for (;;) {
        prev.Canvas()->Font().SetName(Face);
        prev.Canvas()->Font().SetHeight(-Em);
        prev.StringListOut(sl, {foJustify}, Xl, Xr, Top, Bottom, RowH, 2);
        if (sl.Count() == 0 || pages == Pages) break;
        prev.NewPage();
        ++pages;
    }
    prev.EndDoc();
    return timer.nsecsElapsed() / 1e9;
}

// Qt: the same paragraphs broken and justified by QTextLayout, each line
// drawn into the page's QPicture at the same pitch.
double qtSeconds(const QStringList& text, int& pages) {
    QElapsedTimer timer;
    timer.start();
    QFont font(Face);
    font.setPixelSize(Em);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextOption option;
    option.setAlignment(Qt::AlignJustify);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<QPicture> done;
    auto picture = std::make_unique<QPicture>();
    auto painter = std::make_unique<QPainter>(picture.get());
    int y = Top;
    pages = 1;
    for (const QString& s : text) {
        if (s.isEmpty()) {
            y += RowH;
            continue;
        }
        QTextLayout layout(s, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(Xr - Xl);
            if (y > Bottom) {
                painter->end();
                done.push_back(std::move(*picture));
                if (++pages > Pages) break;
                picture = std::make_unique<QPicture>();
                painter = std::make_unique<QPainter>(picture.get());
                y = Top;
            }
            line.setPosition(QPointF(0, 0));
            line.draw(painter.get(), QPointF(Xl, y));
            y += RowH;
        }
        layout.endLayout();
        if (pages > Pages) break;
    }
    if (painter->isActive()) painter->end();
    pages = std::min(pages, Pages);
    return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds per character for one paragraph of `length` letters without a blank.
double longParagraphNs(TkvPrev& prev, qsizetype length) {
    QString text(length, QChar(u'x'));
    for (qsizetype i = 0; i < length; i += 7) text[i] = QChar(u'a' + char16_t(i % 26));
    TStringList sl;
    sl.Add(text);
    prev.BeginDoc();
    prev.Canvas()->Font().SetName(Face);
    prev.Canvas()->Font().SetHeight(-Em);
    QElapsedTimer timer;
    timer.start();
    prev.StringListOut(sl, {foJustify}, Xl, Xr, Top, Top, 0, 2);  // every line at Top: one call sets it all
    const double ns = double(timer.nsecsElapsed()) / double(length);
    prev.EndDoc();
    return ns;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetFormDatabasePath(dir.filePath(QStringLiteral("forms.json")));
    if (!SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/standard.json"))) return 1;
    CurrentVirtualSpooler()->setOutputFolder(dir.path());

    TkvPrev prev(nullptr);
    const QStringList text = paragraphs();
    int ourPages = 0, qtPages = 0;
    // One of each first: fonts loaded and caches warm before anything is timed.
    flowSeconds(prev, text, ourPages);
    qtSeconds(text, qtPages);

    std::vector<double> ratios, ours, qt;
    for (int r = 0; r < Rounds; ++r) {
        // Alternate which side goes first, so neither always runs on a warmer cache.
        double a = 0, b = 0;
        if (r % 2 == 0) {
            a = flowSeconds(prev, text, ourPages);
            b = qtSeconds(text, qtPages);
        } else {
            b = qtSeconds(text, qtPages);
            a = flowSeconds(prev, text, ourPages);
        }
        ours.push_back(a);
        qt.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("pages: StringListOut %d, QTextLayout %d\n", ourPages, qtPages);
    std::printf("StringListOut: %.1f ms (median)\n", median(ours) * 1e3);
    std::printf("QTextLayout + QPicture: %.1f ms (median)\n", median(qt) * 1e3);
    std::printf("paragraph without a break: %.0f ns/char at 128 KB, %.0f ns/char at 1 MB\n",
                longParagraphNs(prev, qsizetype(1) << 17), longParagraphNs(prev, qsizetype(1) << 20));
    std::printf("flow/qtextlayout ratio: %.2f\n", median(ratios));
    return 0;
}
