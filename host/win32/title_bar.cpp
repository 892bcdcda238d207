#include "title_bar.h"

#include <dwmapi.h>

namespace nelvo::win32 {

std::optional<DWORD> appsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<bool> applyTitleBarTheme(HWND window) {
    const std::optional<DWORD> setting = appsUseLightTheme();
    if (!setting)
        return std::nullopt;
    const BOOL dark = darkTitleBar(*setting) ? TRUE : FALSE;
    // Systems before the attribute existed refuse it and keep their default frame.
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof dark);
    return dark == TRUE;
}

} // namespace nelvo::win32
