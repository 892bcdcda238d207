#pragma once

#include "sales_fixture.h"
#include "state/pos_state.h"
#include "view_fixture.h"

#include <QAccessible>
#include <functional>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

namespace nelvo::test {

// The paired terminal's root in a real window, showing the sales screen.
struct ViewFixture : SalesBackend {
    QQuickView view;

    // `before` runs before the session is restored (a backend that is down, a cache file).
    explicit ViewFixture(QSize size = {1366, 768},
                         const std::function<void(ViewFixture&)>& before = {}) {
        if (before)
            before(*this);
        signIn();
        if (!showRoot(view, size))
            qFatal("no window");
        // Shown, loaded, and the focus handed to the scan field.
        QTRY_VERIFY(find("scanField") && find("scanField")->hasActiveFocus());
    }

    QQuickItem* find(const char* name) {
        return findVisible(view.contentItem(), QString::fromLatin1(name));
    }
    // A button of the first cart line, once the list shows it.
    void tapInFirstLine(const char* name) {
        const auto firstLine = [this] {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(find("cartLines"), "itemAtIndex",
                                      Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
            return item && item->isVisible() && item->y() == 0.0 ? item : nullptr;
        };
        // Laid out: a line that moved up after the one above it went must reach the top, and
        // a frame be drawn since (the line's own rows are polished before every frame).
        QTRY_VERIFY(firstLine());
        QSignalSpy drawn(&view, &QQuickWindow::frameSwapped);
        view.update();
        QTRY_VERIFY(!drawn.isEmpty());
        QQuickItem* first = firstLine(); // the frame may have replaced it
        QVERIFY(first);
        QQuickItem* button = findVisible(first, QString::fromLatin1(name));
        QVERIFY(button);
        nelvo::test::tap(view, button);
    }
    QString text(const char* name) { return find(name)->property("text").toString(); }
    PosState* pos() { return find("posScreen")->property("posState").value<PosState*>(); }
    void tap(const char* name) {
        QTRY_VERIFY2(find(name), name);
        nelvo::test::tap(view, find(name));
    }
    void type(const QString& text) { typeText(&view, text); }
    void enter() { QTest::keyClick(&view, Qt::Key_Return); }
    bool enabled(const char* name) { return find(name)->isEnabled(); }
    QString flash() { return find("flashBanner") ? text("flashText") : QString(); }
    QString detail() { return find("discountRow") ? text("discountDetail") : QString(); }
    QString accessibleName(QQuickItem* item) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QStringLiteral("<none>");
    }
};


} // namespace nelvo::test
