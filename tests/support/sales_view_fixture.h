#pragma once

#include "sales_fixture.h"
#include "state/pos_state.h"
#include "view_fixture.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

namespace nelvo::test {

// The paired terminal's root in a real window, showing the sales screen.
struct ViewFixture : SalesBackend {
    QQuickView view;

    explicit ViewFixture(QSize size = {1366, 768}) {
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
        QQuickItem* lines = find("cartLines");
        QQuickItem* first = nullptr;
        QTRY_VERIFY((QMetaObject::invokeMethod(lines, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, first),
                                               Q_ARG(int, 0)),
                     first && first->isVisible()));
        QQuickItem* button = findVisible(first, QString::fromLatin1(name));
        QVERIFY(button);
        QTest::qWait(20); // laid out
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
