#pragma once
// Full-width / half-width mapping of text as a Japanese desktop maps it:
// ASCII and its full-width forms, the space and the ideographic space, the
// yen, pound and other Latin-1 signs, and katakana with their half-width
// forms, voiced marks joined or split. Everything else is left alone.
#include "kvprev/platform/base/GdiTypes.h"

#include <QString>

namespace kvplatform {

QString ToFullWidth(QStringView text);
QString ToHalfWidth(QStringView text);

// The locale call with its two-step length protocol: with destLen 0 it returns
// the length the result needs; otherwise it maps into dest and returns the
// length written, or 0 when dest is too small or the flags are not a width mapping.
using LCID = DWORD;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD LCMAP_HALFWIDTH = 0x00400000;
constexpr DWORD LCMAP_FULLWIDTH = 0x00800000;
int LCMapStringW(LCID locale, DWORD flags, const WCHAR* src, int srcLen, WCHAR* dest, int destLen);

}  // namespace kvplatform
