// Arbitrary bytes as a settings stream, read into a new component and into
// one that already holds a saved copy, on virtual printers. Whatever the
// bytes, reading ends normally or with an error and the device-mode block is
// left unlocked. What the component then writes reads back into a new
// component; once read (and so applied to an installed printer) a stream is
// a fixed point: reading and writing it again gives the same bytes.
#include "kvprev/platform/component/MemoryStream.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/printer/kvSetPrinter.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace kvplatform;

namespace {

// The demo's printer and a second one with another block size, so that
// saved copies both fit and do not.
const char printers[] = R"({ "printers": [
  { "name": "EPSON VP-880", "default": true,
    "driver": { "name": "EPSON VP-880 ESC/P", "privateSize": 824,
                "fields": ["orientation", "paperSize", "paperLength", "paperWidth", "copies", "defaultSource",
                           "printQuality", "yResolution", "collate", "formName"] },
    "papers": [ { "code": 9, "name": "A4" }, { "code": 12, "name": "B4" } ],
    "bins": [ { "code": 7, "name": "auto" }, { "code": 8, "name": "tractor" } ],
    "resolutions": [ [180, 180] ] },
  { "name": "Plain Office",
    "driver": { "name": "KV Plain", "version": 40000, "privateSize": 32,
                "fields": ["orientation", "paperSize", "copies", "defaultSource", "printQuality"] },
    "papers": [ { "code": 9 }, { "code": 11 } ], "bins": [ { "code": 260, "name": "Tray" } ],
    "resolutions": [ [300, 300] ] }
] })";

bool Configure() {
    // Forms are not fuzzed: a database that does not exist reads as none.
    SetFormDatabasePath(QDir::tempPath() + QStringLiteral("/kv-fuzz-settings-no-forms/forms.json"));
    PrintersFileResult r = ReadPrintersJson(QByteArray(printers), QString());
    if (!r.configuration) std::abort();
    SetSpoolerConfiguration(std::move(*r.configuration));
    return true;
}

bool ReadInto(TkvSetPrinter& settings, const QByteArray& bytes) {
    try {
        TMemoryStream stream(bytes);
        stream.ReadComponent(&settings);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray Written(TkvSetPrinter& settings) {
    TMemoryStream stream;
    stream.WriteComponent(&settings);
    return stream.Bytes();
}

int LockCount() {
    WCHAR device[512], driver[512], port[512];
    HGLOBAL handle = 0;
    Printer().GetPrinter(device, driver, port, handle);
    return int(GlobalFlags(handle) & GMEM_LOCKCOUNT);
}

void Check(TkvSetPrinter& settings) {
    if (LockCount() != 0) std::abort();
    const QByteArray first = Written(settings);
    TkvSetPrinter copy(nullptr);
    if (!ReadInto(copy, first)) std::abort();
    const QByteArray second = Written(copy);
    TkvSetPrinter again(nullptr);
    if (!ReadInto(again, second) || Written(again) != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool configured = Configure();
    (void)configured;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TkvSetPrinter fresh(nullptr);
    ReadInto(fresh, bytes);
    Check(fresh);

    // One that holds a 1044-byte copy: a block without "DevDataSize" of that
    // length is kept.
    TkvSetPrinter used(nullptr);
    used.SetPrinterName(QStringLiteral("EPSON VP-880"));
    ReadInto(used, bytes);
    Check(used);
    return 0;
}
