#pragma once
// The platform family the spooler belongs to, as the form calls need to know
// it: only the NT family has a form database. This system's spooler is of
// that family; tests set another value to see how the component behaves
// without forms.
constexpr int VER_PLATFORM_WIN32s = 0;
constexpr int VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr int VER_PLATFORM_WIN32_NT = 2;

int Win32Platform();
void SetWin32Platform(int family);
