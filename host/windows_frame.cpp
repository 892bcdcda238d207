#include "windows_frame.h"

#include "app_icon.h"
#include "cloak.h"
#include "title_bar.h"
#include "window_metrics.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QWindow>

#include <windows.h>

namespace nelvo::host {
namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        if (const HICON handle = win32::loadApplicationIcon(GetModuleHandleW(nullptr), size)) {
            icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
            DestroyIcon(handle);
        }
    }
    return icon;
}

} // namespace

WindowsFrame::WindowsFrame(QWindow& window) {
    // Qt's window class carries no icon of ours; the window gets it from the resources.
    window.setIcon(applicationIcon());
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    m_window = hwnd;

    // Qt places the client area in rounded logical pixels; the terminal's figures are the outer
    // rectangle, truncated, at the DPI of the monitor nearest to the origin.
    const win32::WindowRect rect = win32::initialWindowRect(win32::monitorDpiAt(POINT{10, 10}));
    SetWindowPos(hwnd, nullptr, rect.x, rect.y, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    win32::applyTitleBarTheme(hwnd);
    // Not transparent instead: window opacity makes a layered window, and a layered window that
    // misses its first frame stays invisible. Where cloaking is refused the window shows at once.
    m_cloaked = win32::setCloaked(hwnd, true);
    QGuiApplication::instance()->installNativeEventFilter(this);
}

void WindowsFrame::reveal() {
    if (m_cloaked)
        win32::setCloaked(static_cast<HWND>(m_window), false);
    m_cloaked = false;
}

WindowsFrame::~WindowsFrame() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowsFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    if (eventType != "windows_generic_MSG")
        return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->hwnd != static_cast<HWND>(m_window))
        return false;
    switch (msg->message) {
    case WM_GETMINMAXINFO: {
        // Answered here so that Qt's client-area minimum does not replace the outer one.
        auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
        const win32::WindowSize minimum = win32::minimumTrackSize(GetDpiForWindow(msg->hwnd));
        info->ptMinTrackSize = POINT{minimum.width, minimum.height};
        *result = 0;
        return true;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        win32::applyTitleBarTheme(msg->hwnd);
        return false;
    default:
        return false;
    }
}

} // namespace nelvo::host
