// Full-width and half-width forms of text, for Japanese documents.
#include "kvprev/platform/locale/WidthMapping.h"
#include "kvprev/recorder/kvPrev.h"

#include <vector>

using namespace kvplatform;

namespace {

// The locale call's two steps: the length first, then the mapping.
QString mapWidth(const QString& s, DWORD flags) {
    const WCHAR* src = reinterpret_cast<const WCHAR*>(s.utf16());
    const int length = LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, src, int(s.size()), nullptr, 0);
    if (length <= 0) return s;
    std::vector<WCHAR> out(static_cast<std::size_t>(length));
    const int written = LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, src, int(s.size()), out.data(), length);
    if (written <= 0) return s;
    return QString::fromUtf16(out.data(), written);
}

}  // namespace

QString TCustomkvPrev::ToZenkaku(const QString& S) const { return mapWidth(S, LCMAP_FULLWIDTH); }
QString TCustomkvPrev::ToHankaku(const QString& S) const { return mapWidth(S, LCMAP_HALFWIDTH); }

QString TCustomkvPrev::AlpToHank(const QString& S) const {
    QString out = S;
    for (QChar& c : out)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF5A) c = QChar(char16_t(c.unicode() - 0xFEE0));
    return out;
}
