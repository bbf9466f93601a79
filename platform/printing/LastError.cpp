#include "kvprev/platform/printing/LastError.h"

namespace kvplatform {

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

}  // namespace kvplatform
