#include "pos_fixture.h"

#include <QJSEngine>
#include <QTest>

#include <functional>

using namespace nelvo;
using namespace nelvo::test;

// The one object the views know: its parts' changes reach its one signal, and the catalog
// sheet's loading runs one at a time.
class PosStateTest : public QObject {
    Q_OBJECT
private slots:
    void everyPartNotifiesThroughTheState() {
        struct Case {
            const char* name;
            std::function<void(PosState&)> operation;
            int notifications;
        };
        const QList<Case> cases{
            {"banner", [](PosState& pos) { pos.flash("Tamam"); }, 1},
            {"cart line and its banner",
             [](PosState& pos) { pos.addProduct(PosFixture::product(1, "Su", 5)); }, 2},
            {"discount", [](PosState& pos) { pos.clearDiscount(); }, 1},
            {"search text", [](PosState& pos) { pos.setSearchQuery("su"); }, 1},
            {"category", [](PosState& pos) { pos.setCategoryFilterValue(3); }, 1},
            {"queue counts", [](PosState& pos) { await(pos.refreshPendingCashCount()); }, 1},
        };
        for (const Case& c : cases) {
            PosFixture f;
            c.operation(*f.pos);
            QVERIFY2(f.changes->size() == c.notifications, c.name);
        }
    }

    void catalogPreparationRunsOneAtATime() {
        PosFixture f;
        QJSEngine engine;
        engine.newQObject(f.pos.get());
        QJSEngine::setObjectOwnership(f.pos.get(), QJSEngine::CppOwnership);
        engine.globalObject().setProperty("outcomes", engine.newArray());
        const QJSValue record = engine.evaluate("(outcome => outcomes.push(outcome.ok))");
        const auto outcomes = [&] {
            return engine.globalObject().property("outcomes").toVariant().toList();
        };

        f.server.setHolding(true);
        f.route({{"/api/pos/catalog", ScriptedReply::json(200, j("{'products':[{'id':1,"
                                                                 "'name':'Su'}],'categories':[]}"))}});
        QVERIFY(f.pos->startPrepareCatalog(record));
        QVERIFY(f.server.waitForRequests(1));
        // A second tap while the first load waits: refused, never called back, nothing sent.
        QVERIFY(!f.pos->startPrepareCatalog(record));
        QCOMPARE(f.server.releaseHeld(), 1);
        QTRY_COMPARE(outcomes().size(), 1);
        QCOMPARE(outcomes(), QVariantList{true});
        QCOMPARE(f.server.requests().size(), 1);

        // Once it has ended, the next one runs; a failed one frees the guard too.
        f.server.setHolding(false);
        f.route({});
        QVERIFY(f.pos->startPrepareCatalog(record));
        QTRY_COMPARE(outcomes().size(), 2);
        QCOMPARE(outcomes().last(), false);
        QVERIFY(f.pos->startPrepareCatalog(record));
        QTRY_COMPARE(outcomes().size(), 3);
    }
};

QTEST_GUILESS_MAIN(PosStateTest)
#include "pos_state_test.moc"
