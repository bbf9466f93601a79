#include "bench/shared/BenchPrinters.h"

#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/VirtualSpooler.h"

#include <QTemporaryDir>

using namespace kvplatform;

bool UseBenchPrinters(const QTemporaryDir& scratch, QString* error) {
    SetFormDatabasePath(scratch.filePath(QStringLiteral("forms.json")));
    if (!SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/standard.json"), error)) return false;
    if (VirtualSpooler* spooler = CurrentVirtualSpooler()) spooler->setOutputFolder(scratch.path());
    return true;
}

std::unique_ptr<QApplication> StartOffscreenBench(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    static QTemporaryDir scratch;
    if (!UseBenchPrinters(scratch)) return nullptr;
    return app;
}
