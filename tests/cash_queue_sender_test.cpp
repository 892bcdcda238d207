#include "core/data_error.h"
#include "pos_fixture.h"
#include "ui/queue/pending_sales_sheet.h"

#include <QTest>

using namespace nelvo;
using namespace nelvo::test;

namespace {

// What the backend answers for a cash sale it took.
ScriptedReply taken() {
    return ScriptedReply::json(200, j("{'sale':{'id':1}}"));
}

} // namespace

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
            return r.body.contains("\"b\"") ? ScriptedReply::json(422, "{}") : taken();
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
                down ? ScriptedReply{200, {}, {}, 0, true} : taken();
            down = true;
            return reply;
        });
        QCOMPARE(await(f.pos->flushCashQueue()), 1);
        QCOMPARE(queuedIds(f), (QStringList{"b", "c"}));
        QCOMPARE(f.pos->pendingCashCount(), 2);

        down = false;
        f.server.setHandler([](const RecordedRequest&) { return taken(); });
        const qsizetype before = f.server.requests().size();
        QCOMPARE(await(f.pos->flushCashQueue()), 2);
        QVERIFY(bodyOf(f.server.requests()[before])["client_sale_id"] == "b");
    }

    // What stops a pass: the server not reached, or the session ended. Sales are never moved
    // or reordered by it.
    void whatStopsThePass_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("401 session end") << ScriptedReply::json(401, j("{'message':'Oturum'}"));
        QTest::newRow("503") << ScriptedReply::json(503, j("{'message':'Bakımda'}"));
        QTest::newRow("reset") << ScriptedReply{0, {}, {}, 0, true};
    }
    void whatStopsThePass() {
        QFETCH(ScriptedReply, reply);
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("a"));
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("b"));
        f.server.setDefaultReply(reply);
        QCOMPARE(await(f.pos->flushCashQueue()), 0);
        QCOMPARE(queuedIds(f), (QStringList{"a", "b"}));
        QCOMPARE(f.server.requests().size(), 1);
    }

    // A sale the server refuses now (not 422) keeps its place, is tried again on every pass,
    // and never holds the sales behind it; the cashier sees how often and why.
    void aRefusedSaleNeverHoldsTheQueue_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("said");
        const QByteArray message = j("{'message':'Ürün bulunamadı.'}");
        QTest::newRow("400") << ScriptedReply::json(400, message) << u"Ürün bulunamadı."_qs;
        QTest::newRow("404") << ScriptedReply::json(404, message) << u"Ürün bulunamadı."_qs;
        QTest::newRow("409") << ScriptedReply::json(409, message) << u"Ürün bulunamadı."_qs;
        QTest::newRow("500 of that sale")
            << ScriptedReply::json(500, message) << u"Ürün bulunamadı."_qs;
        // A 2xx that says nothing never takes a sale out of the queue.
        const QString empty = u"Sunucu satışı onaylamadı (boş yanıt)."_qs;
        QTest::newRow("empty 200") << ScriptedReply{200, {}, {}, 0, false} << empty;
        QTest::newRow("empty JSON object") << ScriptedReply::json(200, "{}") << empty;
        QTest::newRow("JSON list") << ScriptedReply::json(200, "[1]") << empty;
    }
    void aRefusedSaleNeverHoldsTheQueue() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, said);
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        for (const char* id : {"a", "b", "c"})
            queue.enqueue(std::nullopt, Json::array(), 1, QString::fromLatin1(id));
        f.server.setHandler([reply](const RecordedRequest& r) {
            return r.body.contains("\"a\"") ? reply : taken();
        });
        QCOMPARE(await(f.pos->flushCashQueue()), 2);
        QCOMPARE(queuedIds(f), QStringList{"a"});
        QCOMPARE(await(f.pos->flushCashQueue()), 0);
        const QList<OfflineCashSale> left = queue.list();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].refusals, 2);
        QCOMPARE(left[0].lastRefusal, said);
        QCOMPARE(f.pos->refusedCashCount(), 0); // not refused for good
        PendingSalesSheet sheet;
        sheet.setPosState(f.pos.get());
        QCOMPARE(sheet.queued().value(0).toMap().value("note").toString(),
                 u"Sunucu 2 kez reddetti, yeniden denenecek: "_qs + said);

        // Taken at last: it leaves the queue like any other.
        f.server.setHandler([](const RecordedRequest&) { return taken(); });
        QCOMPARE(await(f.pos->flushCashQueue()), 1);
        QCOMPARE(queuedIds(f), QStringList{});
    }

    // A server that refuses everything moves nothing: the same sales, in the same order,
    // each tried once per pass.
    void aServerRefusingEverythingMovesNothing() {
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        for (const char* id : {"a", "b", "c"})
            queue.enqueue(std::nullopt, Json::array(), 1, QString::fromLatin1(id));
        f.server.setDefaultReply(ScriptedReply::json(500, j("{'message':'Sunucu hatası.'}")));
        for (int pass = 0; pass < 3; ++pass)
            QCOMPARE(await(f.pos->flushCashQueue()), 0);
        QCOMPARE(queuedIds(f), (QStringList{"a", "b", "c"}));
        QCOMPARE(f.server.requests().size(), 9);
        for (const OfflineCashSale& sale : queue.list())
            QCOMPARE(sale.refusals, 3);
        QCOMPARE(f.pos->pendingCashCount(), 3);
    }

    void saleQueuedDuringAPassSurvivesIt() {
        PosFixture f;
        OfflineCashQueue queue(f.settings);
        queue.enqueue(std::nullopt, Json::array(), 1, QStringLiteral("old"));
        f.server.setHolding(true); // the first pass waits until released
        f.server.setDefaultReply(taken());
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
        f.server.setDefaultReply(taken());
        QCOMPARE(await(f.pos->flushCashQueue()), 1);
        QCOMPARE(f.server.requests()[0].body,
                 j("{'client_sale_id':'x','items':[{'product_id':1,'quantity':1}]}"));
    }

};

QTEST_GUILESS_MAIN(CashQueueSenderTest)
#include "cash_queue_sender_test.moc"
