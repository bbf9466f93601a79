#include "kvprev/platform/printing/PrinterDescription.h"

namespace kvplatform {

const PaperEntry* PrinterDescription::paper(int code) const {
    for (const PaperEntry& p : papers)
        if (p.code == code) return &p;
    return nullptr;
}

const PaperEntry* PrinterDescription::paperNamed(const QString& name) const {
    for (const PaperEntry& p : papers)
        if (p.name == name) return &p;
    return nullptr;
}

const BinEntry* PrinterDescription::bin(int code) const {
    for (const BinEntry& b : bins)
        if (b.code == code) return &b;
    return nullptr;
}

const BinEntry* PrinterDescription::binByKeyword(const std::string& keyword) const {
    for (const BinEntry& b : bins)
        if (b.keyword == keyword) return &b;
    return nullptr;
}

}  // namespace kvplatform
