#pragma once

#include <optional>

#include <windows.h>

namespace nelvo::win32 {

// The desktop window manager's immersive dark mode attribute of a window frame.
inline constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The current user's AppsUseLightTheme (Personalize key), or nothing when it cannot be read as a
// 32-bit number.
std::optional<DWORD> appsUseLightTheme();

// A dark frame exactly when the user's apps are in dark mode (the value 0).
constexpr bool darkTitleBar(DWORD appsUseLightThemeValue) {
    return appsUseLightThemeValue == 0;
}

// Makes the frame of `window` follow the user's app mode; leaves it as it is when the setting
// cannot be read. Answers the dark-mode value given to the window manager, nothing when unchanged.
std::optional<bool> applyTitleBarTheme(HWND window);

} // namespace nelvo::win32
