// What Win32 and the window manager say about the terminal's main window, as the test cannot
// see it through X: its outer rectangle, whether it is layered, whether it is cloaked.
//   window_probe.exe first   waits until the window is first visible, reports it and ends
//   window_probe.exe now     reports the window as it is (exit 1 when there is none)
// One line: "visible=1 x=10 y=10 width=1366 height=768 layered=0 cloaked=unknown dpi=96
// min_width=1024 min_height=640" (the minimum tracking size the window itself answers).
#include <windows.h>

#include <dwmapi.h>

#include <cstdio>
#include <cwchar>

namespace {

// The visible top-level window of that title (Qt also makes hidden helper windows).
HWND mainWindow() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t title[32] = {};
            GetWindowTextW(window, title, 32);
            if (std::wcscmp(title, L"Nelvo POS") != 0 || !IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void report(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    DWORD cloaked = 0;
    const HRESULT known = DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked);
    char cloakText[16] = "unknown";
    if (SUCCEEDED(known))
        std::snprintf(cloakText, sizeof cloakText, "%lu", static_cast<unsigned long>(cloaked));
    // Asked of the window as Windows asks it before a resize: the size it will not go below.
    MINMAXINFO limits{};
    DWORD_PTR answer = 0;
    const bool asked = SendMessageTimeoutW(window, WM_GETMINMAXINFO, 0,
                                           reinterpret_cast<LPARAM>(&limits), SMTO_ABORTIFHUNG,
                                           5000, &answer) != 0;
    std::printf("visible=%d x=%ld y=%ld width=%ld height=%ld layered=%d cloaked=%s dpi=%u "
                "min_width=%ld min_height=%ld\n",
                IsWindowVisible(window) ? 1 : 0, r.left, r.top, r.right - r.left,
                r.bottom - r.top, (exStyle & WS_EX_LAYERED) ? 1 : 0, cloakText,
                GetDpiForWindow(window), asked ? limits.ptMinTrackSize.x : -1L,
                asked ? limits.ptMinTrackSize.y : -1L);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Physical pixels, as the terminal's own (per-monitor aware) window has them: an unaware
    // caller would be given its logical rectangle on Windows.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc == 2 && std::wcscmp(argv[1], L"now") == 0) {
        const HWND window = mainWindow();
        if (!window)
            return 1;
        report(window);
        return 0;
    }
    if (argc == 2 && std::wcscmp(argv[1], L"first") == 0) {
        std::printf("watching\n");
        std::fflush(stdout);
        for (;;) {
            const HWND window = mainWindow();
            if (window) {
                report(window);
                return 0;
            }
            Sleep(10);
        }
    }
    std::fputs("usage: window_probe first|now\n", stderr);
    return 2;
}
