#pragma once
// The spooler's printer list as the printer-settings component reads it:
// EnumPrintersW at level 4 with the two-call size protocol, and the matching
// of printer names inside a text.
#include <QString>

#include <vector>

struct TEnumeratedPrinter {
    QString Name;
    bool Hidden = false;
};

struct TPrinterEnumeration {
    // The second call was made and succeeded; only then is Printers the list.
    bool Listed = false;
    // Every record in spooler order, hidden ones included.
    std::vector<TEnumeratedPrinter> Printers;
};

// No printers (the size call needs no bytes) and a failing second call both
// give Listed false; the buffer is released on every path.
TPrinterEnumeration EnumerateInstalledPrinters();

// Upper-cases the ASCII letters a to z only; every other character stays.
QString AsciiUpperCase(const QString& text);

// The index of the first printer that is not hidden and whose name,
// upper-cased, occurs in the upper-cased text; -1 when none does. Hidden
// printers keep their place in the index.
int IndexOfPrinterInText(const std::vector<TEnumeratedPrinter>& printers, const QString& text);
