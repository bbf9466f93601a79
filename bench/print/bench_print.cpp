// Printing a document to PDF through the printer object (pages recorded in
// printer dots, then played into the PDF) against the limit: QPdfWriter
// drawing the same pages from glyph runs shaped beforehand, with the same
// clip and pens. Rounds are interleaved and timed in CPU time; the ratios
// are medians of per-round ratios. "--write DIR" keeps both PDFs.
//   bench_print [ROUNDS] [--write DIR]
#include "bench/shared/BenchRounds.h"
#include "kvprev/platform/graphics/Canvas.h"
#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"
#include "kvprev/platform/text/FaceSubstitution.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kvplatform;

namespace {

constexpr int Pages = 100;
constexpr int LinesPerPage = 40;
constexpr int Dpi = 600;
constexpr int FontPixels = 100;  // 12 pt at 600 dpi
const QString Face = QStringLiteral("ＭＳ ゴシック");

const char printerJson[] = R"({ "printers": [ {
    "name": "Bench PDF", "default": true,
    "driver": { "name": "Bench", "fields": ["orientation", "paperSize", "printQuality", "yResolution"] },
    "papers": [ { "code": 9 } ],
    "resolutions": [ [600, 600] ] } ] })";

QString lineText(int page, int line) {
    return QStringLiteral("第%1頁 %2行目 日本語の印刷速度を測る文です Printing benchmark line")
        .arg(page + 1)
        .arg(line + 1);
}

// The page: a frame, the lines of text and a rule under every line.
QByteArray printThroughPrinter(const std::vector<std::vector<QString>>& texts) {
    CurrentVirtualSpooler()->clearJobs();
    TPrinter& printer = Printer();
    printer.SetTitle(QStringLiteral("bench"));
    printer.BeginDoc();
    for (int page = 0; page < Pages; ++page) {
        if (page > 0) printer.NewPage();
        TCanvas& canvas = printer.Canvas();
        canvas.Font().SetName(Face);
        canvas.Font().SetHeight(-FontPixels);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(200, 200, 4700, 6800);
        for (int line = 0; line < LinesPerPage; ++line) {
            const int y = 300 + line * 160;
            canvas.TextOut(300, y, texts[std::size_t(page)][std::size_t(line)]);
            canvas.MoveTo(300, y + 130);
            canvas.LineTo(4600, y + 130);
        }
    }
    printer.EndDoc();
    return CurrentVirtualSpooler()->jobs().back().pdf;
}

QRawFont rawFont() {
    QFont font(SubstituteFaceName(Face));
    font.setPixelSize(FontPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(font);
}

// Glyph runs of every line, placed at the rounded advances as the canvas places them.
std::vector<std::vector<QGlyphRun>> shape(const std::vector<std::vector<QString>>& texts) {
    const QRawFont raw = rawFont();
    const double baseline = std::lround(raw.ascent());
    std::vector<std::vector<QGlyphRun>> pages;
    for (int page = 0; page < Pages; ++page) {
        std::vector<QGlyphRun> lines;
        for (int line = 0; line < LinesPerPage; ++line) {
            const QVector<quint32> glyphs = raw.glyphIndexesForString(texts[std::size_t(page)][std::size_t(line)]);
            const QVector<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            QVector<QPointF> positions;
            double x = 300;
            for (const QPointF& a : advances) {
                positions.append(QPointF(x, 300 + line * 160 + baseline));
                x += std::lround(a.x());
            }
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            lines.push_back(run);
        }
        pages.push_back(lines);
    }
    return pages;
}

// QPdfWriter on the same sheet; glyphRuns empty: drawText shapes every line.
QByteArray printDirect(const std::vector<std::vector<QGlyphRun>>& glyphRuns,
                       const std::vector<std::vector<QString>>& texts) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Dpi);
        writer.setTitle(QStringLiteral("bench"));
        writer.setCreator(QStringLiteral("kvprev"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        QFont font(SubstituteFaceName(Face));
        font.setPixelSize(FontPixels);
        painter.setFont(font);
        const int baseline = int(std::lround(rawFont().ascent()));
        QPen pen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        for (int page = 0; page < Pages; ++page) {
            if (page > 0) writer.newPage();
            painter.setClipRect(0, 0, writer.width(), writer.height());
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(200, 200, 4500, 6600);
            for (int line = 0; line < LinesPerPage; ++line) {
                const int y = 300 + line * 160;
                if (glyphRuns.empty())
                    painter.drawText(300, y + baseline, texts[std::size_t(page)][std::size_t(line)]);
                else
                    painter.drawGlyphRun(QPointF(0, 0), glyphRuns[std::size_t(page)][std::size_t(line)]);
                painter.drawLine(300, y + 130, 4600, y + 130);
            }
        }
    }
    return buffer.data();
}

// The text pdftotext extracts, or an empty string without poppler.
QString extractText(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    file.close();
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

// How often an operator occurs in the page streams (qpdf writes them uncompressed).
int countOperator(const QByteArray& pdf, const char* op) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("in.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return -1;
    file.close();
    QProcess tool;
    tool.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                        file.fileName(), QStringLiteral("-")});
    if (!tool.waitForFinished(60000)) return -1;
    const QByteArray out = tool.readAllStandardOutput();
    int n = 0;
    for (const QByteArray& line : out.split('\n')) {
        if (std::any_of(line.begin(), line.end(), [](char c) { return c < 32 || c > 126; })) continue;  // font data
        for (const QByteArray& token : line.simplified().split(' '))
            if (token == op) ++n;
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 30;
    QString writeDir;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--write" && i + 1 < argc)
            writeDir = QString::fromLocal8Bit(argv[++i]);
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    PrintersFileResult config = ReadPrintersJson(QByteArray(printerJson), QString());
    if (!config.configuration) {
        std::fprintf(stderr, "%s\n", qPrintable(config.error));
        return 1;
    }
    SetSpoolerConfiguration(std::move(*config.configuration));

    std::vector<std::vector<QString>> texts(Pages);
    for (int page = 0; page < Pages; ++page)
        for (int line = 0; line < LinesPerPage; ++line) texts[std::size_t(page)].push_back(lineText(page, line));
    const auto glyphRuns = shape(texts);

    const QByteArray printed = printThroughPrinter(texts);
    const QByteArray limit = printDirect(glyphRuns, texts);
    if (!writeDir.isEmpty()) {
        for (const auto& [name, pdf] : {std::pair{"limit.pdf", limit}, std::pair{"printer.pdf", printed}}) {
            QFile file(QDir(writeDir).filePath(QLatin1String(name)));
            if (file.open(QIODevice::WriteOnly)) file.write(pdf);
        }
    }
    const QString printedText = extractText(printed);
    const QString limitText = extractText(limit);
    if (printedText.isEmpty())
        std::printf("text check: skipped (no pdftotext)\n");
    else
        std::printf("text check: %s (%lld characters)\n", printedText == limitText ? "same text" : "TEXT DIFFERS",
                    static_cast<long long>(printedText.size()));
    std::printf("save/restore pairs (q): printer %d, limit %d; clips (W*): printer %d, limit %d\n",
                countOperator(printed, "q"), countOperator(limit, "q"), countOperator(printed, "W*"),
                countOperator(limit, "W*"));

    QByteArray sink;
    const auto ms = RunInterleaved(
        {
            {"printer", [&] { sink = printThroughPrinter(texts); }},
            {"limit", [&] { sink = printDirect(glyphRuns, texts); }},
            {"drawText", [&] { sink = printDirect({}, texts); }},
        },
        rounds);
    std::printf("%d pages of %d lines, %d interleaved rounds, CPU time\n", Pages, LinesPerPage, rounds);
    std::printf("  printer object            median %7.1f ms, %lld bytes\n", Median(ms[0]),
                static_cast<long long>(printed.size()));
    std::printf("  QPdfWriter, glyph runs    median %7.1f ms, %lld bytes (the limit)\n", Median(ms[1]),
                static_cast<long long>(limit.size()));
    std::printf("  QPdfWriter, drawText      median %7.1f ms\n", Median(ms[2]));
    std::printf("drawText/limit ratio: %.2f (informative)\n", MedianRatio(ms[2], ms[1]));
    std::printf("pdf size/limit ratio: %.3f\n", double(printed.size()) / double(limit.size()));
    std::printf("print/limit ratio: %.2f\n", MedianRatio(ms[0], ms[1]));
    return 0;
}
