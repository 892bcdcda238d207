#pragma once

#include <windows.h>

namespace nelvo::win32 {

// The DPI at which one logical pixel is one physical pixel.
inline constexpr unsigned kBaseDpi = 96;

// A window's outer rectangle in physical pixels.
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// A window's outer size in physical pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// `logical` pixels at `dpi`, truncated toward zero; an unknown DPI (0) counts as the base DPI.
constexpr int scaled(int logical, unsigned dpi) {
    const double scale = static_cast<double>(dpi == 0 ? kBaseDpi : dpi) / kBaseDpi;
    return static_cast<int>(logical * scale);
}

// The first window: 1366 by 768 logical pixels at (10, 10), on a monitor of `dpi`.
constexpr WindowRect initialWindowRect(unsigned dpi) {
    return {scaled(10, dpi), scaled(10, dpi), scaled(1366, dpi), scaled(768, dpi)};
}

// The window is never made smaller than 1024 by 640 logical pixels.
constexpr WindowSize minimumTrackSize(unsigned dpi) {
    return {scaled(1024, dpi), scaled(640, dpi)};
}

// Effective DPI of the monitor nearest to `point` (physical coordinates); 0 when unknown.
unsigned monitorDpiAt(POINT point);

} // namespace nelvo::win32
