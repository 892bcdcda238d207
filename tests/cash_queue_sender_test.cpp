#include "core/data_error.h"
#include "pos_fixture.h"

#include <QTest>

using namespace nelvo;
using namespace nelvo::test;

// The offline cash queue: its pass oldest first, what stops it, and its counts.
class CashQueueSenderTest : public QObject {
    Q_OBJECT
private slots:
    void passDropsA422AndCountsTheRest() {
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("a"));
        queue.enqueue(std::nullopt, Json::array(), 2, QStringLiteral("b"));
        queue.enqueue(Json{{"type", "amount"}, {"value", 1}, {"note", ""}}, Json::array(), 3,
                      QStringLiteral("c"));
        f.server.setHandler([](const RecordedRequest& r) {
            return r.body.contains("\"b\"") ? ScriptedReply::json(422, "{}")
                                            : ScriptedReply::json(200, "{}");
        });
        QCOMPARE(await(f.pos->flushCashQueue()), 2);
        QCOMPARE(queuedIds(f), QStringList{});
        QCOMPARE(f.pos->pendingCashCount(), 0);
        QVERIFY(!f.pos->flushing());
        // Resend bodies: no total, no created_at, discount only where there was one.
        QCOMPARE(keysOf(bodyOf(f.server.requests()[0])), (QStringList{"client_sale_id", "items"}));
        QCOMPARE(keysOf(bodyOf(f.server.requests()[2])),
                 (QStringList{"client_sale_id", "items", "discount"}));
    }

    void lostConnectionStopsThePassInOrder() {
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        for (const char* id : {"a", "b", "c"})
            queue.enqueue(std::nullopt, Json::array(), 1, QString::fromLatin1(id));
        bool down = false;
        f.server.setHandler([&down](const RecordedRequest&) {
            const ScriptedReply reply =
                down ? ScriptedReply{200, {}, {}, 0, true} : ScriptedReply::json(200, "{}");
            down = true;
            return reply;
        });
        QCOMPARE(await(f.pos->flushCashQueue()), 1);
        QCOMPARE(queuedIds(f), (QStringList{"b", "c"}));
        QCOMPARE(f.pos->pendingCashCount(), 2);

        down = false;
        f.server.setHandler([](const RecordedRequest&) { return ScriptedReply::json(200, "{}"); });
        const qsizetype before = f.server.requests().size();
        QCOMPARE(await(f.pos->flushCashQueue()), 2);
        QVERIFY(bodyOf(f.server.requests()[before])["client_sale_id"] == "b");
    }

    void otherRefusalsStopThePass_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("401 session end") << 401;
        QTest::newRow("409") << 409;
    }
    void otherRefusalsStopThePass() {
        QFETCH(int, status);
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("a"));
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("b"));
        f.server.setDefaultReply(ScriptedReply::json(status, "{}"));
        QCOMPARE(await(f.pos->flushCashQueue()), 0);
        QCOMPARE(queuedIds(f), (QStringList{"a", "b"}));
        QCOMPARE(f.server.requests().size(), 1);
    }

    void saleQueuedDuringAPassSurvivesIt() {
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("old"));
        f.server.setHolding(true); // the first pass waits until released
        // What a binding on `flushing` sees at each notification.
        QList<bool> seen;
        QObject::connect(f.pos.get(), &PosState::changed,
                         [&] { seen.append(f.pos->flushing()); });
        auto pass = f.pos->flushCashQueue();
        QCOMPARE(seen, QList<bool>{true});
        QVERIFY(f.server.waitForRequests(1));
        QVERIFY(f.pos->flushing());
        // A second pass while the first waits: answers 0 at once and sends nothing.
        QCOMPARE(await(f.pos->flushCashQueue()), 0);
        fillCart(*f.pos);
        await(f.pos->checkoutCash(true));
        QCOMPARE(f.server.releaseHeld(), 1);
        QCOMPARE(await(std::move(pass)), 1);
        QCOMPARE(f.server.requests().size(), 1);
        const QStringList left = queuedIds(f);
        QCOMPARE(left.size(), 1);
        QVERIFY(left[0] != QStringLiteral("old"));
        QCOMPARE(f.pos->pendingCashCount(), 1);
        QCOMPARE(seen.last(), false);
    }

    void emptyAndUnreadableQueues() {
        PosFixture f;
        QCOMPARE(await(f.pos->flushCashQueue()), 0);
        QCOMPARE(f.server.requests().size(), 0);
        QCOMPARE(f.pos->pendingCashCount(), 0);
        QCOMPARE(f.changes->size(), 2); // the pass began, and the count was refreshed

        f.settings.setValue(kQueueKey, QStringLiteral("{broken"));
        QVERIFY_THROWS_EXCEPTION(DataError, await(f.pos->flushCashQueue()));
        QVERIFY(!f.pos->flushing());
        QCOMPARE(f.settings.value(kQueueKey), QStringLiteral("{broken"));
    }

    void storedSaleWithoutCreatedAtIsSent() {
        PosFixture f;
        f.settings.setValue(
            kQueueKey,
            QString::fromLatin1(
                j("[{'client_sale_id':'x','items':[{'product_id':1,'quantity':1}],'total':5}]")));
        f.server.setDefaultReply(ScriptedReply::json(200, "{}"));
        QCOMPARE(await(f.pos->flushCashQueue()), 1);
        QCOMPARE(f.server.requests()[0].body,
                 j("{'client_sale_id':'x','items':[{'product_id':1,'quantity':1}]}"));
    }

};

QTEST_GUILESS_MAIN(CashQueueSenderTest)
#include "cash_queue_sender_test.moc"
