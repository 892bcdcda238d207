#pragma once

#include <QCoreApplication>
#include <QPointF>
#include <memory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace nelvo::test {

// The visible item of that object name under `item`, depth first.
inline QQuickItem* findVisible(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisible(child, name))
            return found;
    return nullptr;
}

// Shows the application's root in `view`, sized, active and ready for keys.
inline bool showRoot(QQuickView& view, QSize size) {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/Root.qml")));
    view.show();
    view.requestActivate();
    return QTest::qWaitForWindowActive(&view);
}

// Runs the event loop until every call queued so far (Qt.callLater's included) has run: after
// it, something those calls would have done and did not is really absent.
inline bool drainQueuedCalls(int timeoutMs = 5000) {
    const auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *reached; }, timeoutMs);
}

inline void tap(QQuickView& view, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
}

// Types `text` (ASCII) into the item that has the focus.
inline void typeText(QWindow* window, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace nelvo::test
