#include "window_driver.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace nelvo::test {

QQuickItem* findVisible(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisible(child, name))
            return found;
    return nullptr;
}

bool showRoot(QQuickView& view, QSize size) {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/NelvoPos/ui/Root.qml")));
    view.show();
    view.requestActivate();
    return QTest::qWaitForWindowActive(&view);
}

bool drainQueuedCalls(int timeoutMs) {
    const auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return *reached; }, timeoutMs);
}

bool drawFrame(QQuickWindow& window) {
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    return drawn.wait(10000);
}

bool waitUntilStill(QQuickWindow& window, QQuickItem* item) {
    const QPointer<QQuickItem> guard(item);
    QRectF before;
    // An animation of the toolkit lasts well under a hundred frames.
    for (int frame = 0; frame < 300; ++frame) {
        if (!drawFrame(window) || !guard)
            return false;
        const QRectF now = item->mapRectToScene(item->boundingRect());
        if (frame > 0 && now == before)
            return true;
        before = now;
    }
    return false;
}

void tap(QQuickWindow& window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
}

void typeText(QWindow* window, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

QQuickItem* WindowDriver::find(const char* name) const {
    return findVisible(view.contentItem(), QString::fromLatin1(name));
}

QString WindowDriver::text(const char* name) const {
    QQuickItem* item = find(name);
    return item ? item->property("text").toString() : QString();
}

QString WindowDriver::accessibleName(QQuickItem* item) const {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a ? a->text(QAccessible::Name) : QStringLiteral("<none>");
}

void WindowDriver::tap(const char* name) {
    QTRY_VERIFY2(find(name), name);
    tap(find(name));
}

void WindowDriver::tap(QQuickItem* item) {
    QVERIFY(item);
    QVERIFY2(waitUntilStill(view, item), qPrintable(item->objectName()));
    nelvo::test::tap(view, item);
}

void WindowDriver::enter() {
    QTest::keyClick(&view, Qt::Key_Return);
}

} // namespace nelvo::test
