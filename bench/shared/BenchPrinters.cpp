#include "bench/shared/BenchPrinters.h"

#include "platform/printing/Spooler.h"
#include "platform/printing/VirtualSpooler.h"

#include <QTemporaryDir>

bool UseBenchPrinters(const QTemporaryDir& scratch, QString* error) {
    SetFormDatabasePath(scratch.filePath(QStringLiteral("forms.json")));
    if (!SetSpoolerConfiguration(QStringLiteral(KV_TEST_DATA "/printers/standard.json"), error)) return false;
    if (VirtualSpooler* spooler = CurrentVirtualSpooler()) spooler->setOutputFolder(scratch.path());
    return true;
}
