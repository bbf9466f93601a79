// The sample quotation: shown in the preview window, or written as a PNG
// (quotation --png FILE [DPI]) on the built-in PDF printer's A4 paper.
#include "examples/quotation/QuotationDocument.h"
#include "kvprev/platform/printing/PrintersFile.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QApplication>

#include <cstdio>

using namespace kvplatform;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool toPng = args.size() >= 3 && args[1] == QStringLiteral("--png");
    if (toPng) SetSpoolerConfiguration(BuiltInPdfConfiguration());  // the same paper everywhere
    RegisterPreviewWindow();
    TkvPrev prev(nullptr);
    DrawQuotation(prev);
    if (!toPng) {
        prev.ShowModal();
        return 0;
    }
    const int dpi = args.size() >= 4 ? args[3].toInt() : 100;
    const QImage image = RenderFirstPage(prev, dpi > 0 ? dpi : 100);
    if (image.isNull() || !image.save(args[2])) {
        std::fprintf(stderr, "quotation: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
