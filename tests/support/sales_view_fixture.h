#pragma once

#include "sales/pos_state.h"
#include "sales_fixture.h"
#include "window_driver.h"

#include <QAccessible>
#include <functional>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

namespace nelvo::test {

// The paired terminal's root in a real window, showing the sales screen.
struct ViewFixture : SalesBackend, WindowDriver {

    // `before` runs before the session is restored (a backend that is down, a cache file).
    explicit ViewFixture(QSize size = {1366, 768},
                         const std::function<void(ViewFixture&)>& before = {}) {
        if (before)
            before(*this);
        signIn();
        if (!showRoot(view, size))
            qFatal("no window");
        // Shown, loaded, and the focus handed to the scan field.
        QTRY_VERIFY(find("posScreen") &&
                    find("posScreen")->property("controller").value<QObject*>()->property(
                        "prepared").toBool());
        QTRY_VERIFY(find("scanField") && find("scanField")->hasActiveFocus());
        // The catalog the first show keeps in the background has come: a test that holds the
        // server next holds only its own requests.
        if (auth->online() && !down)
            QTRY_VERIFY(!pos()->catalog().isEmpty());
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
        QVERIFY(drawFrame(view));
        QQuickItem* first = firstLine(); // the frame may have replaced it
        QVERIFY(first);
        QQuickItem* button = findVisible(first, QString::fromLatin1(name));
        QVERIFY(button);
        nelvo::test::tap(view, button);
    }
    // "Gün sonu" as the cashier reaches it: its button, or the name pill on a compact window;
    // once the counted field has the keys.
    void openDayEnd() {
        if (find("dayEndButton"))
            tap("dayEndButton");
        else
            tap("namePill");
        QTRY_VERIFY(find("dayEndSheet"));
        QTRY_VERIFY(find("dayEndCounted") && find("dayEndCounted")->hasActiveFocus());
    }
    // Runs a line of QML in the sales screen's scope.
    QVariant run(const QString& code) {
        // A child's context is the screen file's own, where "screen" is known.
        QQuickItem* inside = find("workArea");
        QQmlExpression e(qmlContext(inside), inside, code);
        const QVariant result = e.evaluate();
        if (e.hasError())
            qFatal("%s", qPrintable(e.error().toString()));
        return result;
    }
    PosState* pos() { return find("posScreen")->property("posState").value<PosState*>(); }
    bool enabled(const char* name) { return find(name)->isEnabled(); }
    QString flash() { return find("flashBanner") ? text("flashText") : QString(); }
    QString detail() { return find("discountRow") ? text("discountDetail") : QString(); }
};


} // namespace nelvo::test
