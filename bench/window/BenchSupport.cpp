#include "bench/window/BenchSupport.h"

#include "bench/shared/BenchPrinters.h"
#include "kvprev/platform/forms/Form.h"
#include "kvprev/platform/ui/Application.h"
#include "kvprev/printer/kvSetPrinter.h"
#include "kvprev/recorder/kvPrev.h"
#include "kvprev/window/kvPrevFrm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kvplatform;

std::unique_ptr<QApplication> StartPreviewApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    // Nothing is printed or stored here, but if it were, not in the source tree.
    static QTemporaryDir scratch;
    QString error;
    if (!UseBenchPrinters(scratch, &error)) {
        std::fprintf(stderr, "printers: %s\n", qPrintable(error));
        std::exit(1);
    }
    TForm* mainForm = nullptr;
    Application()->CreateForm(mainForm);
    RegisterPreviewWindow();
    return app;
}

void FinishPreviewApplication() { Application()->DestroyComponents(); }

void PrepareScreenshotPreview(TkvPrev& prev, const QString& title) {
    prev.SetName(QStringLiteral("kvPrev1"));
    prev.kvSetPrinter()->SetPrinterName(QStringLiteral("Laser 600x1200"));
    prev.SetTitle(title);
}

TkvPrevForm& ShowPreviewWindow(TkvPrev& prev, int width, int height) {
    prev.Show();
    auto* window = dynamic_cast<TkvPrevForm*>(prev.Form());
    window->SetClientWidth(width);
    window->SetClientHeight(height);
    QCoreApplication::processEvents();
    return *window;
}

void ClosePreviewWindow(TkvPrev& prev) {
    prev.Close();
    QCoreApplication::processEvents();
}

bool SaveScreenshot(const QImage& shot, const char* path) {
    if (!shot.isNull() && shot.save(QString::fromLocal8Bit(path))) return true;
    std::fprintf(stderr, "could not write %s\n", path);
    return false;
}

std::vector<double> TimedRepaints(TkvPrevForm& window, int runs, const std::function<void(int)>& action) {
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

void ReportTimes(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %6.1f ms   max %6.1f ms   (%zu runs)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}
