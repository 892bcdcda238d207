#include "frame_hook.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace nelvo {

void runAfterFrame(QQuickItem* item, QObject* context, std::function<void()> step) {
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window) {
        QTimer::singleShot(0, context, std::move(step));
        return;
    }
    // frameSwapped may come from the render thread: the step is queued onto ours.
    QObject::connect(window, &QQuickWindow::frameSwapped, context, std::move(step),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

void Frames::afterFrame(QQuickItem* item, const QJSValue& callback) {
    if (!callback.isCallable())
        return;
    QObject* context = item ? static_cast<QObject*>(item) : this;
    runAfterFrame(item, context, [callback]() mutable { callback.call(); });
}

} // namespace nelvo
