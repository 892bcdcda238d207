#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickView>
#include <QString>

namespace nelvo::test {

// The visible item of that object name under `item`, depth first.
QQuickItem* findVisible(QQuickItem* item, const QString& name);

// Shows the application's root in `view`, sized, active and ready for keys.
bool showRoot(QQuickView& view, QSize size);

// Runs the event loop until every call queued so far (Qt.callLater's included) has run: after
// it, something those calls would have done and did not is really absent.
bool drainQueuedCalls(int timeoutMs = 5000);

// Asks the window for a frame and waits until it is drawn: every item is polished and laid out.
bool drawFrame(QQuickWindow& window);

// Waits until `item` stands still (the same place and size in two frames in a row), as a
// finger would before pressing it: an opening dialog scales in, a list lays its rows out.
bool waitUntilStill(QQuickWindow& window, QQuickItem* item);

// A left click at the item's centre, where it is now.
void tap(QQuickWindow& window, QQuickItem* item);

// Types `text` (ASCII) into the item that has the focus.
void typeText(QWindow* window, const QString& text);

// A window under test, driven as a cashier drives it: items found by name among those shown,
// pressed once they stand still, keys typed into whatever has the focus.
struct WindowDriver {
    QQuickView view;

    QQuickItem* find(const char* name) const;
    QString text(const char* name) const;
    QString accessibleName(QQuickItem* item) const;
    // Waits for the item of that name to be shown and to stand still, then taps it.
    void tap(const char* name);
    void tap(QQuickItem* item);
    void type(const QString& text) { typeText(&view, text); }
    void enter();
};

} // namespace nelvo::test
