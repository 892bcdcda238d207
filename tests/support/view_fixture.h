#pragma once

#include <QPointF>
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
