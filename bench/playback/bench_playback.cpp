// A dense page (300 text runs, Japanese among them, 200 lines, 50 rectangles
// and ellipses) recorded as a picture and played into a 1240 x 1754 raster,
// against the same page painted directly with QPainter in the same run.
#include "platform/graphics/MetafileData.h"
#include "platform/graphics/RenderTargets.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kImageW = 1240, kImageH = 1754;  // A4 at 150 dpi
constexpr int kPageW = 2100, kPageH = 2970;    // page units

QString runText(int i) {
    return (i % 3 == 0) ? QStringLiteral("請求書 第%1号　品目　数量").arg(i) : QStringLiteral("Line %1: quantity %2").arg(i).arg(i * 7);
}

void drawPage(TCanvas& c) {
    SetMapMode(c.Handle(), MM_ANISOTROPIC);
    SetWindowExtEx(c.Handle(), kPageW, kPageH);
    SetViewportExtEx(c.Handle(), GetDeviceCaps(c.Handle(), HORZRES), GetDeviceCaps(c.Handle(), VERTRES));
    c.Font().SetName(QStringLiteral("ＭＳ 明朝"));
    c.Font().SetHeight(-37);
    c.Brush().SetStyle(bsClear);
    for (int i = 0; i < 300; ++i) c.TextOut(100 + (i % 3) * 650, 60 + (i / 3) * 28, runText(i));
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

// The same page with QPainter and QFont: the baseline that playback is measured against.
void drawPageDirect(QPainter& p) {
    p.scale(double(kImageW) / kPageW, double(kImageH) / kPageH);
    QFont font(QStringLiteral("IPAMincho"));
    font.setPixelSize(37);
    p.setFont(font);
    for (int i = 0; i < 300; ++i) p.drawText(QPointF(100 + (i % 3) * 650, 60 + (i / 3) * 28 + 32), runText(i));
    p.setPen(QPen(Qt::black, 0));
    for (int i = 0; i < 200; ++i) p.drawLine(QPointF(80, 50 + i * 14), QPointF(2020, 50 + i * 14));
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 25; ++i) p.drawRect(QRectF(100 + i * 70, 2850, 60, 50));
    p.setBrush(QColor(192, 192, 192));
    for (int i = 0; i < 25; ++i) p.drawEllipse(QRectF(100 + i * 70, 2910, 60, 50));
}

std::shared_ptr<TMetafile> recordPage() {
    auto picture = std::make_shared<TMetafile>();
    picture->SetMMWidth(kPageW * 10);
    picture->SetMMHeight(kPageH * 10);
    InfoDC reference(DeviceCaps::forPixels(4961, 7016, 600, 600));
    {
        TMetafileCanvas canvas(picture.get(), &reference);
        drawPage(canvas);
    }
    return picture;
}

void BM_Record(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(recordPage());
}
BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond);

void BM_Playback(benchmark::State& state) {
    const auto picture = recordPage();
    for (auto _ : state) {
        RasterTarget target(kImageW, kImageH);
        target.canvas().StretchDraw(RECT{0, 0, kImageW, kImageH}, *picture);
        benchmark::DoNotOptimize(target.finish());
    }
}
BENCHMARK(BM_Playback)->Unit(benchmark::kMillisecond);

void BM_Direct(benchmark::State& state) {
    for (auto _ : state) {
        QImage image(kImageW, kImageH, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawPageDirect(p);
        p.end();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond);

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto picture = recordPage();
    const MetafileData& data = *picture->Handle();
    std::printf("records per page: %zu, bytes per page: %zu\n", data.size(), data.byteSize());
    std::printf("record/direct ratio: %.2f\n", collector.ms["BM_Record"] / collector.ms["BM_Direct"]);
    std::printf("bytes per recorded record: %.1f\n", double(data.byteSize()) / double(data.size()));
    std::printf("playback/direct ratio: %.2f\n", collector.ms["BM_Playback"] / collector.ms["BM_Direct"]);
    return 0;
}
