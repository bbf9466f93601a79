/*
 * Translates between what a CUPS server reports and the Windows-style device mode.
 * DescribeCupsPrinter turns a set of capabilities into a PrinterDescription of papers, bins,
 * resolutions and field bits; CupsJobOptions later reads that description together with a DEVMODEW
 * and builds the options of a job. The server's own keywords are kept in the paper and bin
 * entries, so a numeric choice can lead back to the word the server knows. For orientation,
 * source, duplex, colour and collation, the field bits set in the first step decide whether the
 * second sends an option.
 */
#include "kvprev/platform/printing/CupsMapping.h"

#include "kvprev/platform/printing/PaperTable.h"
#include "kvprev/platform/printing/PrinterDriver.h"

#include <algorithm>
#include <optional>

namespace kvplatform {

namespace {

struct SourceName {
    const char* keyword;
    // Not unique: several keywords share one code, so CupsBinCode has to settle clashes within a
    // printer.
    SHORT code;
    const char16_t* name;
};

// Well-known media-source keywords and the bins a device mode names them by.
constexpr SourceName sourceNames[] = {
    {"auto", DMBIN_AUTO, u"自動選択"},       {"main", DMBIN_UPPER, u"メイン トレイ"},
    {"tray-1", DMBIN_UPPER, u"トレイ 1"},    {"top", DMBIN_UPPER, u"上段トレイ"},
    {"tray-2", DMBIN_LOWER, u"トレイ 2"},    {"bottom", DMBIN_LOWER, u"下段トレイ"},
    {"tray-3", DMBIN_MIDDLE, u"トレイ 3"},   {"middle", DMBIN_MIDDLE, u"中段トレイ"},
    {"manual", DMBIN_MANUAL, u"手差し"},     {"by-pass-tray", DMBIN_MANUAL, u"手差しトレイ"},
    {"envelope", DMBIN_ENVELOPE, u"封筒"},   {"large-capacity", DMBIN_LARGECAPACITY, u"大容量トレイ"},
    {"tractor", DMBIN_TRACTOR, u"トラクタ"},
};

// Matches the whole keyword, case included. The result points into the constant table and stays
// valid for the life of the program.
const SourceName* knownSource(const std::string& keyword) {
    for (const SourceName& s : sourceNames)
        if (keyword == s.keyword) return &s;
    return nullptr;
}

bool contains(const std::vector<std::string>& list, const char* value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

int tenthsRounded(int hundredths) { return (hundredths + 5) / 10; }
// Margins round up so that the printable area is never larger than the server allows: 423
// hundredths become 43 tenths, while 420 stay at 42.
int tenthsUp(int hundredths) { return (hundredths + 9) / 10; }

// A readable name for a medium the server does not name: "custom_5x13in_5x13in"
// reads "5x13in".
QString mediumName(const std::string& pwg) {
    const std::size_t first = pwg.find('_');
    if (first == std::string::npos) return QString::fromStdString(pwg);
    const std::size_t second = pwg.find('_', first + 1);
    // Without a second underscore the rest of the string is taken; an empty middle part, as in
    // "a__b", falls back to the whole name.
    const std::string middle =
        pwg.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    return QString::fromStdString(middle.empty() ? pwg : middle);
}

// The largest edge a device mode holds (signed 16-bit tenths), in hundredths.
constexpr int MaxMediumHundredths = MaxPaperEdge * 10;

// A server's margin within what a sheet can have: negative ones count as none.
int marginTenths(int hundredths) { return tenthsUp(std::clamp(hundredths, 0, MaxMediumHundredths)); }

// Nothing for a medium of no size or one larger than a device mode holds.
std::optional<PaperEntry> paperFor(const CupsMedium& m, SHORT& nextDriverCode) {
    if (m.width <= 0 || m.length <= 0 || m.width > MaxMediumHundredths || m.length > MaxMediumHundredths)
        return std::nullopt;
    // The name decides first, then the size. Media sizes are in hundredths of a millimetre and
    // PaperBySize takes micrometres, so 21000 becomes 210000.
    const PaperSpec* paper = PaperByPwgName(m.name);
    if (paper == nullptr) paper = PaperBySize(m.width * 10, m.length * 10);
    PaperEntry e;
    // Stays the server's name even when the table supplies code, name and size, because the job's
    // "media" option sends it back.
    e.keyword = m.name;
    e.margins = PaperMargins{marginTenths(m.left), marginTenths(m.top), marginTenths(m.right), marginTenths(m.bottom)};
    if (paper != nullptr) {
        // A table paper without a Windows code draws from the same counter as unknown media, which
        // keeps the driver's codes distinct.
        e.code = paper->windowsCode != 0 ? paper->windowsCode : nextDriverCode++;
        e.name = QString::fromUtf16(paper->name);
        e.width = TenthMmFromUm(paper->widthUm);
        e.height = TenthMmFromUm(paper->heightUm);
    } else {
        e.code = nextDriverCode++;
        e.name = m.localized.isEmpty() ? mediumName(m.name) : m.localized;
        // The lower bound matters for tiny media: a width of 4 hundredths rounds to 0 and is
        // raised to 1.
        e.width = std::clamp(tenthsRounded(m.width), 1, MaxPaperEdge);
        e.height = std::clamp(tenthsRounded(m.length), 1, MaxPaperEdge);
    }
    // Margins that meet or overlap in either direction would leave nothing to print on, so all
    // four are dropped together.
    if (e.margins.left + e.margins.right >= e.width || e.margins.top + e.margins.bottom >= e.height)
        e.margins = PaperMargins{};
    return e;
}

// Vertical is the long-edge binding and horizontal the short-edge one. Any other word, an empty
// one included, means one-sided.
SHORT duplexFor(const std::string& sides) {
    if (sides == "two-sided-long-edge") return DMDUP_VERTICAL;
    if (sides == "two-sided-short-edge") return DMDUP_HORIZONTAL;
    return DMDUP_SIMPLEX;
}

// Writes tenths without a needless fraction: 1270 gives "127" and 3302 gives "330.2".
std::string millimetres(int tenths) {
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        // Appended in two steps: g++ 12 -O3 warns -Wrestrict (falsely) on "." + std::to_string().
        s += '.';
        s += std::to_string(tenths % 10);
    }
    return s;
}

}  // namespace

// Gives the keyword's well-known code if it is still free, otherwise the first free one from
// DMBIN_USER up. With "main" already holding DMBIN_UPPER, "tray-1" gets DMBIN_USER and a following
// "top" gets DMBIN_USER + 1. The caller must add each result to taken before asking again.
SHORT CupsBinCode(const std::string& keyword, const std::vector<SHORT>& taken) {
    auto free = [&](SHORT code) { return std::find(taken.begin(), taken.end(), code) == taken.end(); };
    const SourceName* known = knownSource(keyword);
    if (known == nullptr && keyword.find("tractor") != std::string::npos) known = knownSource("tractor");
    if (known != nullptr && free(known->code)) return known->code;
    SHORT code = DMBIN_USER;
    while (!free(code)) ++code;
    return code;
}

PrinterDescription DescribeCupsPrinter(const CupsCapabilities& caps) {
    PrinterDescription p;
    p.backend = PrinterBackendKind::Cups;
    p.cupsName = caps.destName;
    p.name = QString::fromStdString(caps.destName);
    p.driverName = caps.makeAndModel.isEmpty() ? QStringLiteral("CUPS") : caps.makeAndModel;
    p.driverVersion = 1;
    p.privateSize = 0;
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_FORMNAME;

    SHORT nextDriverCode = DriverPaperCodeBase;
    for (const CupsMedium& m : caps.media) {
        std::optional<PaperEntry> e = paperFor(m, nextDriverCode);
        // Different media can map to one Windows code; the first one listed keeps it, since a
        // device mode could not tell them apart.
        if (e && p.paper(e->code) == nullptr && p.papers.size() < 512) p.papers.push_back(std::move(*e));
    }
    // Dereferencing is sound here because the A4 size passes the checks in paperFor.
    if (p.papers.empty())
        p.papers.push_back(*paperFor(CupsMedium{"iso_a4_210x297mm", {}, 21000, 29700, 0, 0, 0, 0}, nextDriverCode));
    // Points into the vector, so it is taken only once the list is complete. The first paper
    // stands when no keyword equals the server's default.
    const PaperEntry* defaultPaper = &p.papers.front();
    for (const PaperEntry& e : p.papers)
        if (e.keyword == caps.defaultMedia) defaultPaper = &e;
    p.defaults.paper = defaultPaper->code;
    p.customMargins = defaultPaper->margins;
    if (caps.customSizes) p.fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;

    std::vector<SHORT> taken;
    for (const CupsSource& s : caps.sources) {
        if (p.binByKeyword(s.keyword) != nullptr || p.bins.size() >= 64) continue;
        BinEntry b;
        b.code = CupsBinCode(s.keyword, taken);
        b.keyword = s.keyword;
        // Exact match only: a keyword that merely contains "tractor" gets that code but shows its
        // own keyword as name.
        const SourceName* known = knownSource(s.keyword);
        if (!s.localized.isEmpty() && s.localized != QString::fromStdString(s.keyword))
            b.name = s.localized;
        else if (known != nullptr)
            b.name = QString::fromUtf16(known->name);
        else
            b.name = QString::fromStdString(s.keyword);
        taken.push_back(b.code);
        p.bins.push_back(std::move(b));
    }
    if (!p.bins.empty()) {
        p.fields |= DM_DEFAULTSOURCE;
        const BinEntry* d = p.binByKeyword(caps.defaultSource);
        p.defaults.bin = d != nullptr ? d->code : p.bins.front().code;
    }

    for (const Resolution& r : caps.resolutions)
        if (r.x > 0 && r.y > 0 && r.x <= 32767 && r.y <= 32767 &&
            std::find(p.resolutions.begin(), p.resolutions.end(), r) == p.resolutions.end())
            p.resolutions.push_back(r);
    // Must be noted before the fallback is added: CupsJobOptions then sends no resolution the
    // server never listed.
    p.cupsResolutions = !p.resolutions.empty();
    if (p.resolutions.empty()) p.resolutions.push_back(CupsFallbackResolution);
    const bool defaultListed =
        std::find(p.resolutions.begin(), p.resolutions.end(), caps.defaultResolution) != p.resolutions.end();
    p.defaults.resolution = defaultListed ? caps.defaultResolution : p.resolutions.front();

    if (contains(caps.colorModes, "color")) {
        p.fields |= DM_COLOR;
        p.defaults.color = caps.defaultColorMode == "monochrome" ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    }
    // Either two-sided mode is enough to offer duplex.
    if (contains(caps.sides, "two-sided-long-edge") || contains(caps.sides, "two-sided-short-edge")) {
        p.fields |= DM_DUPLEX;
        p.defaults.duplex = duplexFor(caps.defaultSides);
    }
    if (caps.collation) p.fields |= DM_COLLATE;
    // A reported maximum of 0 or less still allows one copy.
    p.maxCopies = std::clamp(caps.maxCopies, 1, 9999);
    return p;
}

// Expects a description made by DescribeCupsPrinter for the same printer, as codes in dm are
// looked up in its lists. A custom size is spelled out, for example "Custom.127x330.2mm"; a listed
// paper goes by its keyword.
CupsOptionList CupsJobOptions(const PrinterDescription& printer, const DEVMODEW& dm) {
    CupsOptionList options;
    const SelectedPaper paper = SelectedPaperOf(printer, dm);
    if (paper.custom)
        options.emplace_back("media", "Custom." + millimetres(paper.width) + "x" + millimetres(paper.height) + "mm");
    else if (!paper.keyword.empty())
        options.emplace_back("media", paper.keyword);
    // The PDF's pages are already turned; the request says the same to
    // filters that look at it.
    if (printer.supports(DM_ORIENTATION))
        options.emplace_back("orientation-requested", dm.dmOrientation == DMORIENT_LANDSCAPE ? "4" : "3");
    if (printer.supports(DM_DEFAULTSOURCE))
        if (const BinEntry* bin = printer.bin(dm.dmDefaultSource); bin != nullptr && !bin->keyword.empty())
            options.emplace_back("media-source", bin->keyword);
    if (printer.supports(DM_DUPLEX))
        options.emplace_back("sides", dm.dmDuplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                                      : dm.dmDuplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                                        : "one-sided");
    if (printer.supports(DM_COLOR))
        options.emplace_back("print-color-mode", dm.dmColor == DMCOLOR_COLOR ? "color" : "monochrome");
    // A count of zero or less in the device mode becomes 1, and the option is sent even for a
    // single copy.
    const int copies = printer.supports(DM_COPIES) ? std::max<int>(1, dm.dmCopies) : 1;
    options.emplace_back("copies", std::to_string(copies));
    // Collation has no meaning for a single copy, so it is left out then.
    if (printer.supports(DM_COLLATE) && copies > 1)
        options.emplace_back("multiple-document-handling", dm.dmCollate == DMCOLLATE_TRUE
                                                               ? "separate-documents-collated-copies"
                                                               : "separate-documents-uncollated-copies");
    if (printer.cupsResolutions) {
        const Resolution r = SelectedResolutionOf(printer, dm);
        // Equal axes give the short form "600dpi", unequal ones "1200x600dpi".
        options.emplace_back("printer-resolution", r.x == r.y
                                                       ? std::to_string(r.x) + "dpi"
                                                       : std::to_string(r.x) + "x" + std::to_string(r.y) + "dpi");
    }
    return options;
}

}  // namespace kvplatform
