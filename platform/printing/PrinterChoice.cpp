#include "kvprev/platform/printing/PrinterChoice.h"

#include "kvprev/platform/printing/Printer.h"
#include "kvprev/platform/printing/Spooler.h"

#include <QComboBox>

#include <cstring>

namespace kvplatform {

namespace {

DevModeBytes throughDriver(const QString& printer, const DevModeBytes& input, DWORD mode, LONG* result) {
    ScopedPrinter handle(printer, 0);
    const LONG size = handle ? DocumentPropertiesW(nullptr, handle.get(), nullptr, nullptr, nullptr, 0) : -1;
    if (size <= 0) {
        *result = -1;
        return {};
    }
    DevModeBytes out(static_cast<std::size_t>(size));
    *result = DocumentProperties(nullptr, handle.get(), out, input, mode);
    return out;
}

}  // namespace

PrinterChoice::PrinterChoice() {
    TPrinter& p = Printer();
    index_ = p.PrinterIndex();
    name_ = p.Printers().at(index_);
    printer_ = p.Description();
    WCHAR device[1], driver[1], port[1];
    HGLOBAL handle = 0;
    p.GetPrinter(device, driver, port, handle);
    GlobalLockGuard lock(handle);
    const DevModeBytes current = lock ? DevModeBytes(lock.bytes().begin(), lock.bytes().end()) : DevModeBytes{};
    devMode_ = MergeDevMode(printer_, current);
}

bool PrinterChoice::choose(int index) {
    if (index == index_) return true;
    const QStringList& names = Printer().Printers();
    if (index < 0 || index >= names.size()) return false;
    std::optional<PrinterDescription> described = DescribePrinter(names.at(index));
    if (!described) return false;
    index_ = index;
    name_ = names.at(index);
    printer_ = std::move(*described);
    devMode_ = DefaultDevMode(printer_);
    return true;
}

bool PrinterChoice::editProperties() {
    LONG result = 0;
    DevModeBytes edited = throughDriver(name_, devMode_, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER, &result);
    if (result != IDOK) return false;
    devMode_ = std::move(edited);
    return true;
}

void PrinterChoice::validate() { devMode_ = MergeDevMode(printer_, devMode_); }

void PrinterChoice::apply() const {
    TPrinter& p = Printer();
    p.SetPrinterIndex(index_);
    GlobalBlock block = GlobalBlock::allocate(devMode_.size());
    {
        GlobalLockGuard lock(block.get());
        if (!lock) return;
        std::memcpy(lock.data(), devMode_.data(), devMode_.size());
    }
    const std::u16string device = name_.toStdU16String();
    p.SetPrinter(device.c_str(), u"", u"", block.get());
    block.release();  // the printer object owns it now
}

QComboBox* PrinterChoice::makeCombo(QWidget* parent) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("printer"));
    for (const SpoolerPrinterEntry& e : CurrentSpooler().enumerate()) {
        const int at = Printer().Printers().indexOf(e.name);
        if (!e.hidden && at >= 0) combo->addItem(e.name, at);
    }
    combo->setCurrentIndex(combo->findData(index_));
    return combo;
}

}  // namespace kvplatform
