#pragma once

#include <windows.h>

namespace nelvo::win32 {

// Hides `window` from the screen, or shows it again, through the desktop window manager while
// it stays a normal visible window: it keeps receiving paint messages and its frames, and it is
// not made layered. Answers whether the window manager took the request (systems without
// cloaking refuse it; the window is then simply shown).
bool setCloaked(HWND window, bool cloaked);

} // namespace nelvo::win32
