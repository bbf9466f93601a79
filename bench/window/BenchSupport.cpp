#include "bench/window/BenchSupport.h"

#include "platform/forms/Form.h"
#include "platform/printing/Spooler.h"
#include "platform/printing/VirtualSpooler.h"
#include "platform/ui/Application.h"
#include "window/kvPrevFrm.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<QApplication> StartPreviewApplication(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    QString error;
    if (!SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/standard.json"), &error)) {
        std::fprintf(stderr, "printers: %s\n", qPrintable(error));
        std::exit(1);
    }
    // Nothing is printed or stored here, but if it were, not in the source tree.
    static QTemporaryDir scratch;
    SetFormDatabasePath(scratch.filePath(QStringLiteral("forms.json")));
    if (VirtualSpooler* spooler = CurrentVirtualSpooler()) spooler->setOutputFolder(scratch.path());
    TForm* mainForm = nullptr;
    Application()->CreateForm(mainForm);
    RegisterPreviewWindow();
    return app;
}

void FinishPreviewApplication() { Application()->DestroyComponents(); }
