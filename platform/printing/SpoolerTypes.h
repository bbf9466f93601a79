#pragma once
// Records, flags and handle types of the spooler calls (Spooler.h).
#include "kvprev/platform/base/GdiTypes.h"
#include "kvprev/platform/printing/DevMode.h"

namespace kvplatform {

using HANDLE = void*;  // an open printer; an opaque number, never dereferenced
using HWND = void*;    // owner window of a driver dialog (may be null)
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBYTE = BYTE*;

// EnumPrintersW flags.
constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;

// PRINTER_INFO_4W attribute bits.
constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;

struct PRINTER_INFO_4W {
    LPWSTR pPrinterName = nullptr;
    LPWSTR pServerName = nullptr;  // null: a printer of this machine
    DWORD Attributes = 0;
};

// Access rights of OpenPrinterW.
constexpr DWORD PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr DWORD PRINTER_ACCESS_USE = 0x00000008;
constexpr DWORD STANDARD_RIGHTS_REQUIRED = 0x000F0000;
constexpr DWORD PRINTER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE;

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype = nullptr;
    DEVMODEW* pDevMode = nullptr;
    DWORD DesiredAccess = 0;
};

// DocumentPropertiesW modes and results.
constexpr DWORD DM_UPDATE = 1;
constexpr DWORD DM_COPY = 2;
constexpr DWORD DM_PROMPT = 4;
constexpr DWORD DM_MODIFY = 8;
constexpr DWORD DM_OUT_DEFAULT = DM_UPDATE;
constexpr DWORD DM_OUT_BUFFER = DM_COPY;
constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
// It answers IDOK or IDCANCEL (GdiTypes.h).

// DeviceCapabilitiesW queries.
constexpr WORD DC_FIELDS = 1;
constexpr WORD DC_PAPERS = 2;     // WORD per paper
constexpr WORD DC_PAPERSIZE = 3;  // POINT per paper, tenths of a mm
constexpr WORD DC_BINS = 6;       // WORD per bin
constexpr WORD DC_DUPLEX = 7;
constexpr WORD DC_SIZE = 8;
constexpr WORD DC_EXTRA = 9;
constexpr WORD DC_VERSION = 10;
constexpr WORD DC_DRIVER = 11;
constexpr WORD DC_BINNAMES = 12;         // 24 WCHAR per bin
constexpr WORD DC_ENUMRESOLUTIONS = 13;  // two LONG (x, y) per resolution
constexpr WORD DC_PAPERNAMES = 16;       // 64 WCHAR per paper
constexpr WORD DC_ORIENTATION = 17;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_COLLATE = 22;
constexpr WORD DC_COLORDEVICE = 32;

constexpr int DC_PAPERNAME_WIDTH = 64;
constexpr int DC_BINNAME_WIDTH = 24;

// Forms (FORM_INFO_1W): sizes in thousandths of a millimetre.
constexpr DWORD FORM_USER = 0x00000000;
constexpr DWORD FORM_BUILTIN = 0x00000001;
constexpr DWORD FORM_PRINTER = 0x00000002;

struct FORM_INFO_1W {
    DWORD Flags = FORM_USER;
    LPWSTR pName = nullptr;
    SIZE Size;
    RECT ImageableArea;
};

}  // namespace kvplatform
