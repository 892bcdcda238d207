#pragma once

#include <windows.h>

namespace nelvo::win32 {

// The application icon of `module` (its icon group) at `size` by `size` pixels, or null; the
// caller destroys it.
HICON loadApplicationIcon(HMODULE module, int size);

} // namespace nelvo::win32
