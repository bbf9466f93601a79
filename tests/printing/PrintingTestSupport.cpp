#include "PrintingTestSupport.h"

#include "kvprev/platform/printing/DialogScript.h"

#include <cstring>

using namespace kvplatform;

QString FixturePath(const QString& name) { return QStringLiteral(KV_TEST_DATA "/printers/") + name; }

void SpoolerTest::SetUp() {
    ASSERT_TRUE(temp_.isValid());
    SetFormDatabasePath(temp_.filePath(QStringLiteral("forms.json")));
    useFixture(QStringLiteral("standard.json"));
}

void SpoolerTest::TearDown() {
    ClearDialogAnswers();
    SetFormDatabasePath(QString());
}

void SpoolerTest::useFixture(const QString& name) {
    QString error;
    ASSERT_TRUE(SetSpoolerConfiguration(FixturePath(name), &error)) << error.toStdString();
}

void SpoolerTest::useJson(const QByteArray& json) {
    PrintersFileResult result = ReadPrintersJson(json, temp_.path());
    ASSERT_TRUE(result.configuration) << result.error.toStdString();
    SetSpoolerConfiguration(std::move(*result.configuration));
}

std::vector<EnumeratedPrinter> EnumeratePrinters() {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    std::vector<PRINTER_INFO_4W> buffer(needed / sizeof(PRINTER_INFO_4W) + 1);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4,
                       reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed, &count))
        return {};
    std::vector<EnumeratedPrinter> out;
    for (DWORD i = 0; i < count; ++i) out.push_back({WideToQString(buffer[i].pPrinterName), buffer[i].Attributes});
    return out;
}

DevModeBytes MergedThroughSpooler(const QString& printer, const DevModeBytes& input) {
    ScopedPrinter handle(printer, 0);
    if (!handle) return {};
    const LONG size = DocumentPropertiesW(nullptr, handle.get(), nullptr, nullptr, nullptr, 0);
    if (size <= 0) return {};
    DevModeBytes out(static_cast<std::size_t>(size));
    const LONG r = DocumentProperties(nullptr, handle.get(), out, input, DM_IN_BUFFER | DM_OUT_BUFFER);
    return r == IDOK ? out : DevModeBytes{};
}

DevModeBytes DefaultsThroughSpooler(const QString& printer) { return MergedThroughSpooler(printer, {}); }

namespace {

QStringList names(const QString& printer, WORD capability, int width) {
    const std::u16string device = printer.toStdU16String();
    const int n = DeviceCapabilitiesW(device.c_str(), nullptr, capability, nullptr, nullptr);
    if (n <= 0) return {};
    std::vector<WCHAR> buffer(std::size_t(n) * width);
    DeviceCapabilitiesW(device.c_str(), nullptr, capability, buffer.data(), nullptr);
    QStringList out;
    for (int i = 0; i < n; ++i) out << FixedWideQString(buffer.data() + i * width, std::size_t(width));
    return out;
}

}  // namespace

QStringList PaperNames(const QString& printer) { return names(printer, DC_PAPERNAMES, DC_PAPERNAME_WIDTH); }
QStringList BinNames(const QString& printer) { return names(printer, DC_BINNAMES, DC_BINNAME_WIDTH); }

std::vector<WORD> PaperCodes(const QString& printer) {
    const std::u16string device = printer.toStdU16String();
    const int n = DeviceCapabilitiesW(device.c_str(), nullptr, DC_PAPERS, nullptr, nullptr);
    if (n <= 0) return {};
    std::vector<WORD> codes(static_cast<std::size_t>(n));
    DeviceCapabilitiesW(device.c_str(), nullptr, DC_PAPERS, codes.data(), nullptr);
    return codes;
}

GlobalBlock BlockWith(const DevModeBytes& bytes) {
    GlobalBlock block = GlobalBlock::allocate(bytes.size());
    GlobalLockGuard lock(block.get());
    std::memcpy(lock.data(), bytes.data(), bytes.size());
    return block;
}

DevModeBytes BytesOf(HGLOBAL block) {
    GlobalLockGuard lock(block);
    if (!lock) return {};
    return DevModeBytes(lock.bytes().begin(), lock.bytes().end());
}
