#pragma once

#include <functional>

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace nelvo {

// Runs `step` on the UI thread right after the next frame of `item`'s window has been drawn
// (at the next turn of the event loop when the item has no window). Nothing runs once
// `context` has gone.
void runAfterFrame(QQuickItem* item, QObject* context, std::function<void()> step);

// The same for the views: `Frames.afterFrame(item, function() { ... })`.
class Frames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Frames(QObject* parent = nullptr)
        : QObject(parent) {}

    Q_INVOKABLE void afterFrame(QQuickItem* item, const QJSValue& callback);
};

} // namespace nelvo
