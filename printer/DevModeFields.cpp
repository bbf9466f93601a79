// Single fields of the device mode, and paper and bin names translated to
// their numbers and back through the driver's lists.
//
// Reads look at the block behind the handle the component holds, without
// imposing anything first. A write runs the whole cycle: LockDevMode, the
// field's dmFields bit tested, the field and its side effects written, the
// driver's validation with a new snapshot (UpdateDevMode), the unlock, and
// the block handed back to the printer object even when nothing was written.
// Without a printer every read gives the field's "none" value and writes do
// nothing.
#include "kvprev/printer/kvSetPrinter.h"

#include "kvprev/platform/graphics/Gdi.h"
#include "kvprev/platform/printing/SpoolerTypes.h"
#include "kvprev/printer/DriverLists.h"

using namespace kvplatform;

template <class Read>
int TkvSetPrinter::ReadDevModeField(int none, Read read) {
    if (NoPrinter()) return none;
    GlobalLockGuard lock(hPrtHandle);
    const DEVMODEW* dm = lock.as<DEVMODEW>();
    return dm != nullptr ? int(read(*dm)) : none;
}

template <class Write>
void TkvSetPrinter::WriteDevModeField(DWORD bit, Write write) {
    if (NoPrinter()) return;
    {
        TDevModeLock lock = LockDevMode();
        DEVMODEW* dm = lock.DevMode();
        if (dm != nullptr && (dm->dmFields & bit) == bit && write(*dm)) UpdateDevMode(dm);
    }
    HandBackDevMode();
}

namespace {

// Every write stores the low 16 bits of the value.
SHORT Low16(int value) { return SHORT(value); }

}  // namespace

// ---- orientation and paper ----------------------------------------------------------

TPrinterOrientation TkvSetPrinter::Orientation() {
    return TPrinterOrientation(ReadDevModeField(poPortrait, [](const DEVMODEW& dm) {
        return dm.dmOrientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;
    }));
}

bool TkvSetPrinter::SetOrientation(TPrinterOrientation Orient) {
    WriteDevModeField(DM_ORIENTATION, [Orient](DEVMODEW& dm) {
        dm.dmOrientation = Orient == poPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        return true;
    });
    return Orientation() == Orient;
}

int TkvSetPrinter::PaperNumber() {
    return ReadDevModeField(0, [](const DEVMODEW& dm) { return dm.dmPaperSize; });
}

bool TkvSetPrinter::SetPaperNumber(int Index) {
    WriteDevModeField(DM_PAPERSIZE, [Index](DEVMODEW& dm) {
        dm.dmPaperSize = Low16(Index);
        // The driver is to take the size from the paper number.
        dm.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
        return true;
    });
    return Index == PaperNumber();
}

QString TkvSetPrinter::PaperName() {
    if (NoPrinter()) return {};
    const int n = PaperNumber();
    // Codes of 0x8000 and above read negative: a user paper of SetUserPaper.
    if (n < 0) return FCustomPaperName;
    const std::vector<TDriverEntry> papers = DriverPapers(ADevice, APort);
    const TDriverEntry* e = FindEntryByNumber(papers, n);
    return e != nullptr ? e->Name : QString();
}

bool TkvSetPrinter::FindPaperNumber(const QString& AName, int& ANumber) {
    if (NoPrinter()) return false;
    ANumber = -1;
    const std::vector<TDriverEntry> papers = DriverPapers(ADevice, APort);
    const TDriverEntry* e = FindEntryByName(papers, AName);
    if (e == nullptr) return false;
    ANumber = e->Number;
    return true;
}

bool TkvSetPrinter::SetPaperName(const QString& PaperStr) {
    int number = 0;
    if (!NoPrinter() && FindPaperNumber(PaperStr, number)) SetPaperNumber(number);
    return PaperStr == PaperName();
}

// ---- paper source ----------------------------------------------------------------------

int TkvSetPrinter::BinNumber() {
    return ReadDevModeField(0, [](const DEVMODEW& dm) { return dm.dmDefaultSource; });
}

void TkvSetPrinter::SetBinNumber(int Value) {
    WriteDevModeField(DM_DEFAULTSOURCE, [Value](DEVMODEW& dm) {
        dm.dmDefaultSource = Low16(Value);
        return true;
    });
}

QString TkvSetPrinter::BinName() {
    if (NoPrinter()) return {};
    const int n = BinNumber();
    const std::vector<TDriverEntry> bins = DriverBins(ADevice, APort);
    const TDriverEntry* e = FindEntryByNumber(bins, n);
    return e != nullptr ? e->Name : QString();
}

bool TkvSetPrinter::SetBinName(const QString& BinStr) {
    if (!NoPrinter()) {
        // Put the component's printer and settings in force before asking
        // the driver for its bins.
        LockDevMode().Unlock();
        GetPrinterNames();
        const std::vector<TDriverEntry> bins = DriverBins(ADevice, APort);
        if (const TDriverEntry* e = FindEntryByName(bins, BinStr)) SetBinNumber(e->Number);
    }
    return BinStr == BinName();
}

// ---- colour, copies, collation, duplex -----------------------------------------------

int TkvSetPrinter::Color() {
    return ReadDevModeField(DMCOLOR_MONOCHROME, [](const DEVMODEW& dm) { return dm.dmColor; });
}

void TkvSetPrinter::SetColor(int Value) {
    WriteDevModeField(DM_COLOR, [Value](DEVMODEW& dm) {
        dm.dmColor = Low16(Value);
        return true;
    });
}

int TkvSetPrinter::Collate() {
    return ReadDevModeField(DMCOLLATE_FALSE, [](const DEVMODEW& dm) { return dm.dmCollate; });
}

void TkvSetPrinter::SetCollate(int Value) {
    WriteDevModeField(DM_COLLATE, [Value](DEVMODEW& dm) {
        // Collation means nothing for a single copy.
        if (dm.dmCopies < 2) return false;
        dm.dmCollate = Low16(Value);
        return true;
    });
}

int TkvSetPrinter::Copies() {
    return ReadDevModeField(1, [](const DEVMODEW& dm) { return dm.dmCopies; });
}

void TkvSetPrinter::SetCopies(int Value) {
    WriteDevModeField(DM_COPIES, [Value](DEVMODEW& dm) {
        dm.dmCopies = Low16(Value);
        if (Value <= 1 && (dm.dmFields & DM_COLLATE) != 0) dm.dmCollate = DMCOLLATE_FALSE;
        return true;
    });
}

int TkvSetPrinter::Duplex() {
    return ReadDevModeField(DMDUP_SIMPLEX, [](const DEVMODEW& dm) { return dm.dmDuplex; });
}

void TkvSetPrinter::SetDuplex(int Value) {
    WriteDevModeField(DM_DUPLEX, [Value](DEVMODEW& dm) {
        dm.dmDuplex = Low16(Value);
        return true;
    });
}

int TkvSetPrinter::DriverVersion() {
    return ReadDevModeField(0, [](const DEVMODEW& dm) { return dm.dmDriverVersion; });
}

int TkvSetPrinter::ColorBit() {
    if (NoPrinter()) return 0;
    GlobalLockGuard lock(hPrtHandle);
    const DEVMODEW* dm = lock.as<DEVMODEW>();
    if (dm == nullptr || dm->dmColor != DMCOLOR_COLOR) return 0;
    HDC dc = Printer().Handle();
    return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
}
