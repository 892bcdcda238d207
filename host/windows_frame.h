#pragma once

#include <QAbstractNativeEventFilter>

class QWindow;

namespace nelvo::host {

// The Windows side of the main window that Qt does not do by itself: the first outer rectangle
// and the minimum tracking size in the terminal's figures, the application icon, and a title bar
// that follows the user's light or dark app mode, also when it changes while the terminal runs.
// The window is cloaked until `reveal` (its first frame): shown to Qt and Windows, so that it is
// exposed and drawn, but not on the screen. Lives as long as the window; `window` must not be
// shown yet.
class WindowsFrame : public QAbstractNativeEventFilter {
public:
    explicit WindowsFrame(QWindow& window);
    ~WindowsFrame() override;
    WindowsFrame(const WindowsFrame&) = delete;
    WindowsFrame& operator=(const WindowsFrame&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Puts the window on the screen; call once its first frame has been drawn.
    void reveal();

private:
    void* m_window; // HWND
    bool m_cloaked = false;
};

} // namespace nelvo::host
