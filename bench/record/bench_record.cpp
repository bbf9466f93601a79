// 1,000 dense pages recorded by the preview component, 100 of them rendered
// for the screen and 100 printed to PDF on a virtual printer.
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/RenderTargets.h"
#include "platform/printing/Spooler.h"
#include "platform/printing/VirtualSpooler.h"
#include "recorder/kvPrev.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void drawDensePage(TCanvas& c, int page) {
    c.Brush().SetStyle(bsClear);
    for (int i = 0; i < 300; ++i)
        c.TextOut(100 + (i % 3) * 650, 60 + (i / 3) * 28,
                  (i % 3 == 0) ? QStringLiteral("請求書 第%1号　品目").arg(page) : QStringLiteral("Line %1 qty %2").arg(i).arg(page));
    c.Pen().SetWidth(0);
    for (int i = 0; i < 200; ++i) {
        c.MoveTo(80, 50 + i * 14);
        c.LineTo(2020, 50 + i * 14);
    }
    for (int i = 0; i < 25; ++i) c.Rectangle(100 + i * 70, 2850, 160 + i * 70, 2900);
    for (int i = 0; i < 25; ++i) c.Ellipse(100 + i * 70, 2910, 160 + i * 70, 2960);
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
    constexpr int kPages = 1000;
    QElapsedTimer timer;
    timer.start();
    prev.BeginDoc();
    for (int p = 1; p <= kPages; ++p) {
        drawDensePage(*prev.Canvas(), p);
        if (p < kPages) prev.NewPage();
    }
    prev.EndDoc();
    const double recordSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    for (int p = 1; p <= 100; ++p) {
        TMetafile* view = prev.GetMetaImage(p * 10);
        RasterTarget screen(1240, 1754);
        screen.canvas().StretchDraw(RECT{0, 0, 1240, 1754}, *view);
        screen.finish();
    }
    const double renderSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    prev.SetPrintFromPage(1);
    prev.SetPrintToPage(100);
    prev.Print();
    const double printSeconds = timer.nsecsElapsed() / 1e9;

    // Memory the stored pages hold: their records and pools.
    std::size_t bytes = 0;
    for (int p = 1; p <= kPages; ++p) bytes += prev.StoredPage(p)->Handle()->byteSize();
    bytes /= kPages;
    std::printf("recorded pages per second: %.0f\n", kPages / recordSeconds);
    std::printf("rendered pages per second (1240 x 1754): %.1f\n", 100 / renderSeconds);
    std::printf("printed pages per second (PDF): %.1f\n", 100 / printSeconds);
    std::printf("bytes per dense page: %zu\n", bytes);
    return 0;
}
