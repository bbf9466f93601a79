// Text measuring and layout at the rate a page replays them (about 300 text
// runs a page), and the two ways of getting a QRawFont at a new size.
#include "kvprev/platform/text/FontFace.h"
#include "kvprev/platform/text/ScaledFont.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace kvplatform;

namespace {

LOGFONTW LogFont(const QString& face, LONG height, LONG width = 0) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    for (qsizetype i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i].unicode();
    return lf;
}

const QString kLine = QStringLiteral("都道府県別推計人口（令和元年）Population 12,345 人");

void BM_LayoutPageOfRuns(benchmark::State& state) {
    const auto font = ScaledFont::get(LogFont(QStringLiteral("ＭＳ Ｐゴシック"), -37));
    for (auto _ : state) {
        for (int run = 0; run < 300; ++run) benchmark::DoNotOptimize(font->layout(kLine));
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_LayoutPageOfRuns)->Unit(benchmark::kMillisecond);

void BM_LayoutVerticalRun(benchmark::State& state) {
    const auto font = ScaledFont::get(LogFont(QStringLiteral("@ＭＳ 明朝"), -50));
    for (auto _ : state) benchmark::DoNotOptimize(font->layout(kLine));
}
BENCHMARK(BM_LayoutVerticalRun)->Unit(benchmark::kMicrosecond);

void BM_TextExtent(benchmark::State& state) {
    const auto font = ScaledFont::get(LogFont(QStringLiteral("ＭＳ Ｐゴシック"), -37));
    for (auto _ : state) benchmark::DoNotOptimize(font->textExtent(kLine));
    state.SetItemsProcessed(state.iterations() * kLine.size());
}
BENCHMARK(BM_TextExtent);

// Justified text derives a font of a new width for a box: the face is shared,
// only the record is resolved and measured again.
void BM_NewFontOfAnotherWidth(benchmark::State& state) {
    LONG width = 1;
    for (auto _ : state) {
        const ScaledFont font(LogFont(QStringLiteral("ＭＳ 明朝"), -37, width++ % 1000 + 1));
        benchmark::DoNotOptimize(font.textMetrics());
    }
}
BENCHMARK(BM_NewFontOfAnotherWidth)->Unit(benchmark::kMicrosecond);

void BM_GetCachedFont(benchmark::State& state) {
    const LOGFONTW lf = LogFont(QStringLiteral("ＭＳ 明朝"), -37);
    for (auto _ : state) benchmark::DoNotOptimize(ScaledFont::get(lf));
}
BENCHMARK(BM_GetCachedFont);

// QRawFont at a new size: loading the data again versus resizing a copy.
QByteArray IpaGothicData() {
    QFile file(QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_RawFontLoadFromData(benchmark::State& state) {
    const QByteArray data = IpaGothicData();
    double size = 10;
    for (auto _ : state) {
        QRawFont font(data, size += 0.5, QFont::PreferNoHinting);
        benchmark::DoNotOptimize(font.glyphIndexesForString(QStringLiteral("あ")));
    }
}
BENCHMARK(BM_RawFontLoadFromData)->Unit(benchmark::kMicrosecond);

void BM_RawFontResizedCopy(benchmark::State& state) {
    const QRawFont base(IpaGothicData(), 37, QFont::PreferNoHinting);
    double size = 10;
    for (auto _ : state) {
        QRawFont font = base;
        font.setPixelSize(size += 0.5);
        benchmark::DoNotOptimize(font.glyphIndexesForString(QStringLiteral("あ")));
    }
}
BENCHMARK(BM_RawFontResizedCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
