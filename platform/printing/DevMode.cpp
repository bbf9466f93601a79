#include "kvprev/platform/printing/DevMode.h"

#include <algorithm>
#include <cstring>

namespace kvplatform {

std::u16string FixedWideText(const WCHAR* field, std::size_t width) {
    const WCHAR* end = std::find(field, field + width, WCHAR(0));
    return std::u16string(field, end);
}

QString ExactQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

QString FixedWideQString(const WCHAR* field, std::size_t width) { return ExactQString(FixedWideText(field, width)); }

void SetFixedWideText(WCHAR* field, std::size_t width, std::u16string_view text) {
    if (width == 0) return;
    const std::size_t n = std::min(text.size(), width - 1);
    std::fill(field, field + width, WCHAR(0));
    std::copy_n(text.data(), n, field);
}

DevModeCheck ValidateDevModeBlock(std::span<const std::byte> block) {
    if (block.size() < sizeof(DEVMODEW)) return DevModeCheck::TooShort;
    WORD size = 0;
    WORD extra = 0;
    std::memcpy(&size, block.data() + offsetof(DEVMODEW, dmSize), sizeof size);
    std::memcpy(&extra, block.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
    if (size != sizeof(DEVMODEW)) return DevModeCheck::BadSize;
    if (std::size_t(size) + extra > block.size()) return DevModeCheck::ExtraOutOfBlock;
    return DevModeCheck::Ok;
}

const char* DevModeCheckText(DevModeCheck check) {
    switch (check) {
        case DevModeCheck::Ok: return "valid device mode";
        case DevModeCheck::TooShort: return "device mode shorter than its 220-byte public record";
        case DevModeCheck::BadSize: return "device mode with a dmSize other than 220";
        case DevModeCheck::ExtraOutOfBlock: return "device mode whose private bytes run past its block";
    }
    return "invalid device mode";
}

}  // namespace kvplatform
