// Printing a 100-page document to PDF through the printer object (pages
// recorded in printer dots, then played into the PDF) against QPdfWriter
// painting the same content directly. The last line is the ratio of the two.
#include "platform/graphics/Canvas.h"
#include "platform/printing/Printer.h"
#include "platform/printing/Spooler.h"
#include "platform/printing/VirtualSpooler.h"
#include "platform/text/FaceSubstitution.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Pages = 100;
constexpr int LinesPerPage = 40;
constexpr int Dpi = 600;
constexpr int FontPixels = 100;  // 12 pt at 600 dpi
constexpr int Runs = 5;

const char printerJson[] = R"({ "printers": [ {
    "name": "Bench PDF", "default": true,
    "driver": { "name": "Bench", "fields": ["orientation", "paperSize", "printQuality", "yResolution"] },
    "papers": [ { "code": 9 } ],
    "resolutions": [ [600, 600] ] } ] })";

QString lineText(int page, int line)
{
    return QStringLiteral("第%1頁 %2行目 日本語の印刷速度を測る文です Printing benchmark line").arg(page + 1).arg(line + 1);
}

// The page: a frame, a rule under every line and the lines of text.
QByteArray printDirect()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        QFont font(SubstituteFaceName(QStringLiteral("ＭＳ ゴシック")));
        font.setPixelSize(FontPixels);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (int page = 0; page < Pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(200, 200, 4500, 6600);
            for (int line = 0; line < LinesPerPage; ++line) {
                const int y = 300 + line * 160;
                painter.drawText(300, y + metrics.ascent(), lineText(page, line));
                painter.drawLine(300, y + 130, 4600, y + 130);
            }
        }
    }
    return buffer.data();
}

QByteArray printThroughPrinter()
{
    CurrentVirtualSpooler()->clearJobs();
    TPrinter& printer = Printer();
    printer.SetTitle(QStringLiteral("bench"));
    printer.BeginDoc();
    for (int page = 0; page < Pages; ++page) {
        if (page > 0)
            printer.NewPage();
        TCanvas& canvas = printer.Canvas();
        canvas.Font().SetName(QStringLiteral("ＭＳ ゴシック"));
        canvas.Font().SetHeight(-FontPixels);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(200, 200, 4700, 6800);
        for (int line = 0; line < LinesPerPage; ++line) {
            const int y = 300 + line * 160;
            canvas.TextOut(300, y, lineText(page, line));
            canvas.MoveTo(300, y + 130);
            canvas.LineTo(4600, y + 130);
        }
    }
    printer.EndDoc();
    return CurrentVirtualSpooler()->jobs().back().pdf;
}

template <class F>
double bestMilliseconds(F&& f, qsizetype* bytes)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        *bytes = f().size();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintersFileResult config = ReadPrintersJson(QByteArray(printerJson), QString());
    if (!config.configuration) {
        std::fprintf(stderr, "%s\n", qPrintable(config.error));
        return 1;
    }
    SetSpoolerConfiguration(std::move(*config.configuration));

    // Warms the font caches of both paths; "--write DIR" keeps both PDFs to compare.
    const QByteArray direct1 = printDirect();
    const QByteArray printer1 = printThroughPrinter();
    if (argc == 3 && QByteArray(argv[1]) == "--write") {
        for (const auto& [name, pdf] : {std::pair{"direct.pdf", direct1}, std::pair{"printer.pdf", printer1}}) {
            QFile file(QDir(QString::fromLocal8Bit(argv[2])).filePath(QLatin1String(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write(pdf);
        }
    }
    qsizetype directBytes = 0, printerBytes = 0;
    const double direct = bestMilliseconds(printDirect, &directBytes);
    const double printer = bestMilliseconds(printThroughPrinter, &printerBytes);
    std::printf("%d pages of %d lines, best of %d runs\n", Pages, LinesPerPage, Runs);
    std::printf("direct QPdfWriter: %.1f ms, %lld bytes\n", direct, static_cast<long long>(directBytes));
    std::printf("printer object:    %.1f ms, %lld bytes\n", printer, static_cast<long long>(printerBytes));
    std::printf("print/direct ratio: %.2f\n", printer / direct);
    return 0;
}
