#pragma once
// What a printer and its driver can do: the papers with their printable
// margins, the bins, the resolutions, which device-mode fields the driver
// honours and its defaults. Both backends describe their printers this way, so
// the driver logic (validation, capabilities, metrics) exists once.
#include "kvprev/platform/printing/DevMode.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// Paper codes above DMPAPER_USER: the driver's own papers (a CUPS medium the
// paper table does not know) take DriverPaperCodeBase + n; forms from the form
// database take FormPaperCodeBase + their id.
namespace kvplatform {

constexpr SHORT DriverPaperCodeBase = 257;
constexpr SHORT FormPaperCodeBase = 512;

// Widths of the unprintable strips in tenths of a millimetre, portrait sense.
struct PaperMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PaperMargins&) const = default;
};

struct PaperEntry {
    SHORT code = 0;
    QString name;
    int width = 0;  // tenths of a millimetre, portrait
    int height = 0;
    PaperMargins margins;
    std::string keyword;  // the medium's name on a CUPS queue
};

struct BinEntry {
    SHORT code = 0;
    QString name;
    std::string keyword;  // the media-source value on a CUPS queue
};

struct Resolution {
    int x = 0;  // dots per inch across the portrait page
    int y = 0;  // dots per inch along it
    bool operator==(const Resolution&) const = default;
};

struct DriverDefaults {
    SHORT orientation = DMORIENT_PORTRAIT;
    SHORT paper = DMPAPER_A4;
    SHORT bin = 0;  // 0: the first bin
    SHORT copies = 1;
    SHORT color = DMCOLOR_MONOCHROME;
    SHORT duplex = DMDUP_SIMPLEX;
    SHORT collate = DMCOLLATE_FALSE;
    Resolution resolution;  // {0, 0}: the first resolution
};

enum class PrinterBackendKind { Virtual, Cups };

struct PrinterDescription {
    QString name;
    bool hidden = false;
    QString driverName;
    WORD driverVersion = 0;
    WORD privateSize = 0;  // dmDriverExtra
    DWORD fields = 0;      // the dmFields bits the driver honours
    DriverDefaults defaults;
    std::vector<PaperEntry> papers;
    std::vector<BinEntry> bins;
    std::vector<Resolution> resolutions;
    int maxCopies = 1;
    PaperMargins customMargins;  // margins of user-defined sizes and forms
    QString outputFolder;        // virtual printers: where job PDFs go (empty: kept in memory only)
    PrinterBackendKind backend = PrinterBackendKind::Virtual;
    std::string cupsName;          // CUPS destination name (and "/instance")
    bool cupsResolutions = false;  // the queue itself lists printer-resolution values

    bool supports(DWORD field) const { return (fields & field) == field; }
    bool supportsCustomSize() const { return supports(DM_PAPERLENGTH | DM_PAPERWIDTH); }
    bool colorCapable() const { return supports(DM_COLOR); }
    const PaperEntry* paper(int code) const;
    const PaperEntry* paperNamed(const QString& name) const;
    const BinEntry* bin(int code) const;
    const BinEntry* binByKeyword(const std::string& keyword) const;
};

// Largest paper edge the device-mode fields hold (signed 16-bit tenths of a mm).
constexpr int MaxPaperEdge = 32767;
// Largest private area a driver may declare; guards allocations made from files.
constexpr int MaxDriverPrivateSize = 16384;

}  // namespace kvplatform
