#pragma once
// Between a CUPS destination's capabilities and the driver model: media become
// papers through the paper table, media sources become bins, sides, colour
// modes, resolutions, copies and collation become device-mode fields; and a
// device mode becomes the job options that ask CUPS for the same. Plain data
// in and out, so the mapping is tested without a print server.
#include "kvprev/platform/printing/DevMode.h"
#include "kvprev/platform/printing/PrinterDescription.h"

#include <string>
#include <utility>
#include <vector>

namespace kvplatform {

struct CupsMedium {
    std::string name;   // PWG media name, e.g. "iso_a4_210x297mm"
    QString localized;  // the server's name for it (used for media the paper table lacks)
    int width = 0;      // hundredths of a millimetre
    int length = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // margins, hundredths of a millimetre
};

struct CupsSource {
    std::string keyword;  // media-source value
    QString localized;
};

// What libcups reports for one destination.
struct CupsCapabilities {
    std::string destName;  // "queue" or "queue/instance"
    QString makeAndModel;
    std::vector<CupsMedium> media;
    std::string defaultMedia;
    bool customSizes = false;
    std::vector<CupsSource> sources;
    std::string defaultSource;
    std::vector<std::string> sides;
    std::string defaultSides;
    std::vector<std::string> colorModes;
    std::string defaultColorMode;
    std::vector<Resolution> resolutions;
    Resolution defaultResolution;
    int maxCopies = 1;
    bool collation = false;
};

PrinterDescription DescribeCupsPrinter(const CupsCapabilities& caps);

using CupsOptionList = std::vector<std::pair<std::string, std::string>>;

// The job options for a device mode the driver has merged.
CupsOptionList CupsJobOptions(const PrinterDescription& printer, const DEVMODEW& dm);

// The bin code for a media-source keyword; `taken` lists codes already given.
SHORT CupsBinCode(const std::string& keyword, const std::vector<SHORT>& taken);

// The resolution assumed when a queue names none (PDF queues usually don't).
constexpr Resolution CupsFallbackResolution{600, 600};

}  // namespace kvplatform
