// From a click to the repainted page in a 1920 x 1080 preview window, on
// dense pages (300 text runs, Japanese among them, 200 lines, 50 shapes):
// paging (the component renders the page, the image plays it) and zooming
// and fitting (the image plays the same picture at a new size).
//
// Headless by default; the offscreen screen is 800 x 600, which lowers the
// zoom ceiling. For a 1920 x 1080 desktop:
//   xvfb-run -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb bench_window
// and with QT_SCALE_FACTOR=2 on a 3840 x 2160 screen for a high-density one.
#include "bench/window/BenchSupport.h"
#include "bench/window/WindowExtrasBench.h"

#include "platform/forms/Image.h"
#include "platform/forms/SpeedButton.h"
#include "recorder/kvPrev.h"
#include "window/kvPrevFrm.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kPages = 6;
constexpr int kRounds = 15;

QString runText(int i) {
    return (i % 3 == 0) ? QStringLiteral("請求書 第%1号　品目　数量").arg(i) : QStringLiteral("Line %1: quantity %2").arg(i).arg(i * 7);
}

void drawDensePage(TCanvas& c, int page) {
    c.Font().SetName(QStringLiteral("ＭＳ 明朝"));
    c.Font().SetHeight(-37);
    c.Brush().SetStyle(bsClear);
    for (int i = 0; i < 300; ++i) c.TextOut(100 + (i % 3) * 650, 60 + (i / 3) * 28, runText(i + page));
    c.Pen().SetWidth(0);
    for (int i = 0; i < 200; ++i) {
        c.MoveTo(80, 50 + i * 14);
        c.LineTo(2020, 50 + i * 14);
    }
    c.Pen().SetWidth(3);
    for (int i = 0; i < 25; ++i) c.Rectangle(100 + i * 70, 2850, 160 + i * 70, 2900);
    c.Brush().SetColor(clSilver);
    for (int i = 0; i < 25; ++i) c.Ellipse(100 + i * 70, 2910, 160 + i * 70, 2960);
}

// Milliseconds of each run of action followed by an immediate repaint of
// the window (what the user sees).
std::vector<double> timed(TkvPrevForm& window, int runs, const std::function<void(int)>& action) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        action(i);
        window.Widget()->repaint();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    return ms;
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %6.1f ms   max %6.1f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    auto app = StartPreviewApplication(argc, argv);
    {
        TkvPrev prev(nullptr);
        prev.SetName(QStringLiteral("kvPrev1"));
        prev.BeginDoc();
        for (int p = 1; p <= kPages; ++p) {
            drawDensePage(*prev.Canvas(), p);
            if (p < kPages) prev.NewPage();
        }
        prev.EndDoc();
        prev.Show();
        auto* window = dynamic_cast<TkvPrevForm*>(prev.Form());
        window->SetClientWidth(1920);
        window->SetClientHeight(1080);
        QCoreApplication::processEvents();
        window->Widget()->repaint();

        std::printf("preview window %d x %d, page image %d x %d, device pixel ratio %.1f\n", window->ClientWidth(),
                    window->ClientHeight(), window->Image1->Width(), window->Image1->Height(),
                    window->Widget()->devicePixelRatioF());
        report("next / prior page, whole page", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->NextPageBtn : window->PriorPageBtn)->Click();
               }));
        report("zoom up / down, whole page", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->ZoomUpBtn : window->ZoomDownBtn)->Click();
               }));
        window->PageWidthBtn->Click();
        std::printf("page width: page image %d x %d\n", window->Image1->Width(), window->Image1->Height());
        report("next / prior page, page width", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->NextPageBtn : window->PriorPageBtn)->Click();
               }));
        report("zoom up / down, from page width", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->ZoomUpBtn : window->ZoomDownBtn)->Click();
               }));
        report("fit whole page / page width", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->PageWholeBtn : window->PageWidthBtn)->Click();
               }));
        // Zoomed in as far as the window goes (twice the screen's width or
        // three times its height).
        while (window->ZoomUpBtn->Enabled()) window->ZoomUpBtn->Click();
        std::printf("largest zoom: page image %d x %d\n", window->Image1->Width(), window->Image1->Height());
        report("next / prior page, largest zoom", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->NextPageBtn : window->PriorPageBtn)->Click();
               }));
        window->PageWholeBtn->Click();
        // The same paging, the page painted into a fresh image of the window
        // (a check that the repaints above really played the page).
        report("next / prior page, whole page, grabbed", timed(*window, 2 * kRounds, [&](int i) {
                   (i % 2 == 0 ? window->NextPageBtn : window->PriorPageBtn)->Click();
                   (void)window->Widget()->grab();
               }));
        BenchFacingPaging(*window, kRounds);
        BenchCtrlWheelZoom(*window, kRounds);
        prev.Close();
        QCoreApplication::processEvents();
    }
    FinishPreviewApplication();
    return 0;
}
