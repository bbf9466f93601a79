#include "kvprev/printer/PrinterEnumeration.h"

#include "kvprev/platform/printing/Spooler.h"

#include <memory>

using namespace kvplatform;

namespace {

constexpr DWORD EnumFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
constexpr DWORD EnumLevel = 4;

}  // namespace

TPrinterEnumeration EnumerateInstalledPrinters() {
    TPrinterEnumeration result;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(EnumFlags, nullptr, EnumLevel, nullptr, 0, &needed, &count);
    if (needed == 0) return result;
    // Records hold pointers: an array of records keeps the buffer aligned.
    const std::size_t records = needed / sizeof(PRINTER_INFO_4W) + 1;
    auto buffer = std::make_unique<PRINTER_INFO_4W[]>(records);
    if (!EnumPrintersW(EnumFlags, nullptr, EnumLevel, reinterpret_cast<LPBYTE>(buffer.get()), needed, &needed, &count))
        return result;
    // A count that the buffer cannot hold would read past it.
    if (std::size_t(count) * sizeof(PRINTER_INFO_4W) > needed) return result;
    result.Listed = true;
    result.Printers.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_4W& record = buffer[i];
        result.Printers.push_back(
            {WideToQString(record.pPrinterName), (record.Attributes & PRINTER_ATTRIBUTE_HIDDEN) != 0});
    }
    return result;
}

QString AsciiUpperCase(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    return upper;
}

int IndexOfPrinterInText(const std::vector<TEnumeratedPrinter>& printers, const QString& text) {
    const QString upperText = AsciiUpperCase(text);
    for (std::size_t i = 0; i < printers.size(); ++i) {
        const TEnumeratedPrinter& p = printers[i];
        if (!p.Hidden && upperText.contains(AsciiUpperCase(p.Name), Qt::CaseSensitive)) return int(i);
    }
    return -1;
}
