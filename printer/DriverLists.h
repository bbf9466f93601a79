#pragma once
// The driver's paper and bin lists through DeviceCapabilitiesW: first the
// entry count (no buffer), then the entries into buffers of that many, which
// are released on every path.
#include "kvprev/platform/base/GdiTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

// The entry count the driver reports for a list query; 0 or less on failure.
int DriverListCount(const kvplatform::WCHAR* device, const kvplatform::WCHAR* port, kvplatform::WORD query);

// Fixed-width names (DC_PAPERNAMES 64, DC_BINNAMES 24 characters per entry),
// each taken up to its first zero character or its full width. Empty when the
// driver reports no entries.
QStringList DriverNameList(const kvplatform::WCHAR* device, const kvplatform::WCHAR* port, kvplatform::WORD query,
                           int width);

// Unsigned 16-bit numbers (DC_PAPERS, DC_BINS), in the driver's order.
std::vector<kvplatform::WORD> DriverNumberList(const kvplatform::WCHAR* device, const kvplatform::WCHAR* port,
                                               kvplatform::WORD query);

// Names paired with numbers, the first `count` entries of the two lists.
struct TDriverEntry {
    QString Name;
    int Number = 0;
};
std::vector<TDriverEntry> PairDriverLists(const QStringList& names, const std::vector<kvplatform::WORD>& numbers,
                                          int count);

// The driver's papers, as many as it has paper names (DC_PAPERNAMES with
// DC_PAPERS), and its bins, as many as it has bin numbers (DC_BINS with
// DC_BINNAMES). Empty when the count query fails.
std::vector<TDriverEntry> DriverPapers(const kvplatform::WCHAR* device, const kvplatform::WCHAR* port);
std::vector<TDriverEntry> DriverBins(const kvplatform::WCHAR* device, const kvplatform::WCHAR* port);

// The first entry with that number, or with exactly that name (letter case
// included); nullptr when none has it.
const TDriverEntry* FindEntryByNumber(const std::vector<TDriverEntry>& entries, int number);
const TDriverEntry* FindEntryByName(const std::vector<TDriverEntry>& entries, const QString& name);
