#pragma once
// The one table of standard paper sizes: the Windows paper code a device mode
// carries, the PWG name CUPS uses and the exact size. ISO B and JIS B sizes are
// different papers and stay apart (JIS B5 is 182 × 257 mm, ISO B5 176 × 250).
#include "kvprev/platform/printing/DevMode.h"

#include <span>
#include <string_view>

namespace kvplatform {

struct PaperSpec {
    SHORT windowsCode;     // DMPAPER_ value, 0 when Windows has none
    const char* pwgName;   // self-describing PWG 5101.1 media name
    const char16_t* name;  // name shown in paper lists
    int widthUm;           // portrait width, micrometres (exact: inch sizes do not round to 0.1 mm)
    int heightUm;          // portrait height, micrometres
};

std::span<const PaperSpec> PaperTable();

const PaperSpec* PaperByWindowsCode(int code);
const PaperSpec* PaperByPwgName(std::string_view pwgName);
// The nearest paper whose portrait size is within toleranceUm on both sides;
// the size may be given turned. nullptr when none is that close.
const PaperSpec* PaperBySize(int widthUm, int heightUm, int toleranceUm = 1000);

// Micrometres to tenths of a millimetre, rounded half up.
constexpr int TenthMmFromUm(int um) { return (um + 50) / 100; }

}  // namespace kvplatform
