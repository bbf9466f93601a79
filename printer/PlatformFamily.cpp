#include "kvprev/printer/PlatformFamily.h"

namespace {

int& Family() {
    static int family = VER_PLATFORM_WIN32_NT;
    return family;
}

}  // namespace

int Win32Platform() { return Family(); }
void SetWin32Platform(int family) { Family() = family; }
