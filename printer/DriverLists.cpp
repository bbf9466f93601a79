#include "kvprev/printer/DriverLists.h"

#include "kvprev/platform/printing/DevMode.h"
#include "kvprev/platform/printing/Spooler.h"
#include "kvprev/platform/printing/SpoolerTypes.h"

#include <algorithm>

using namespace kvplatform;

namespace {

// More entries than any driver lists: a count beyond it is treated as a
// failing call rather than allocated.
constexpr int MaxDriverListEntries = 65535;

int CheckedCount(const WCHAR* device, const WCHAR* port, WORD query) {
    const int n = DeviceCapabilitiesW(device, port, query, nullptr, nullptr);
    return n > MaxDriverListEntries ? 0 : n;
}

}  // namespace

int DriverListCount(const WCHAR* device, const WCHAR* port, WORD query) { return CheckedCount(device, port, query); }

QStringList DriverNameList(const WCHAR* device, const WCHAR* port, WORD query, int width) {
    const int n = CheckedCount(device, port, query);
    if (n <= 0 || width <= 0) return {};
    std::vector<WCHAR> buffer(std::size_t(n) * std::size_t(width), WCHAR(0));
    const int written = DeviceCapabilitiesW(device, port, query, buffer.data(), nullptr);
    if (written <= 0) return {};
    QStringList names;
    for (int i = 0; i < std::min(n, written); ++i)
        names << QString::fromStdU16String(
            FixedWideText(buffer.data() + std::size_t(i) * std::size_t(width), std::size_t(width)));
    return names;
}

std::vector<WORD> DriverNumberList(const WCHAR* device, const WCHAR* port, WORD query) {
    const int n = CheckedCount(device, port, query);
    if (n <= 0) return {};
    std::vector<WORD> numbers(std::size_t(n), WORD(0));
    const int written = DeviceCapabilitiesW(device, port, query, numbers.data(), nullptr);
    if (written <= 0) return {};
    numbers.resize(std::size_t(std::min(n, written)));
    return numbers;
}

std::vector<TDriverEntry> PairDriverLists(const QStringList& names, const std::vector<WORD>& numbers, int count) {
    std::vector<TDriverEntry> entries;
    const int n = std::min({count, int(names.size()), int(numbers.size())});
    for (int i = 0; i < n; ++i) entries.push_back({names[i], numbers[std::size_t(i)]});
    return entries;
}

std::vector<TDriverEntry> DriverPapers(const WCHAR* device, const WCHAR* port) {
    const int count = DriverListCount(device, port, DC_PAPERNAMES);
    if (count <= 0) return {};
    return PairDriverLists(DriverNameList(device, port, DC_PAPERNAMES, DC_PAPERNAME_WIDTH),
                           DriverNumberList(device, port, DC_PAPERS), count);
}

std::vector<TDriverEntry> DriverBins(const WCHAR* device, const WCHAR* port) {
    const int count = DriverListCount(device, port, DC_BINS);
    if (count <= 0) return {};
    return PairDriverLists(DriverNameList(device, port, DC_BINNAMES, DC_BINNAME_WIDTH),
                           DriverNumberList(device, port, DC_BINS), count);
}

const TDriverEntry* FindEntryByNumber(const std::vector<TDriverEntry>& entries, int number) {
    const auto it =
        std::find_if(entries.begin(), entries.end(), [number](const TDriverEntry& e) { return e.Number == number; });
    return it == entries.end() ? nullptr : &*it;
}

const TDriverEntry* FindEntryByName(const std::vector<TDriverEntry>& entries, const QString& name) {
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&name](const TDriverEntry& e) { return e.Name == name; });
    return it == entries.end() ? nullptr : &*it;
}
