#include "core/data_error.h"
#include "pos_fixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

const QByteArray kFavorites = j("{'products':[],'categories':[]}");

} // namespace

// Cash and card sales and the two return requests.
class SalesDeskTest : public QObject {
    Q_OBJECT
private slots:
    void onlineCashSale_data() {
        QTest::addColumn<bool>("withDiscount");
        QTest::newRow("with a discount") << true;
        QTest::newRow("without") << false;
    }
    void onlineCashSale() {
        QFETCH(bool, withDiscount);
        PosFixture f;
        f.route({{"/api/pos/checkout/cash",
                  ScriptedReply::json(200, j("{'sale':{'id':9,'total':54}}"))},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)}});
        fillCart(*f.pos);
        if (withDiscount)
            f.pos->applyDiscount(discount::Type::Percent, 10, "ikram");
        const Json reply = await(f.pos->checkoutCash(false));
        QVERIFY(reply == Json::parse(j("{'sale':{'id':9,'total':54}}").toStdString()));
        QVERIFY(f.pos->cart().isEmpty());
        QVERIFY(!f.pos->discount().inForce());
        QCOMPARE(f.paths(), (QList<QByteArray>{"/api/pos/checkout/cash", "/api/pos/favorites"}));

        const Json body = bodyOf(f.server.requests()[0]);
        const QStringList expectedKeys = withDiscount
                                             ? QStringList{"client_sale_id", "items", "discount"}
                                             : QStringList{"client_sale_id", "items"};
        QCOMPARE(keysOf(body), expectedKeys);
        static const QRegularExpression uuid(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs);
        QVERIFY(uuid.match(QString::fromStdString(body["client_sale_id"].get<std::string>()))
                    .hasMatch());
        QVERIFY(
            body["items"] ==
            Json::parse(
                j("[{'product_id':7,'quantity':2},{'product_id':3,'quantity':1}]").toStdString()));
        if (withDiscount) {
            QCOMPARE(keysOf(body["discount"]), (QStringList{"type", "value", "note"}));
            QVERIFY(body["discount"]["type"] == "percent" && body["discount"]["value"] == 10 &&
                    body["discount"]["note"] == "ikram");
        }
    }

    void forcedOfflineSaleIsQueuedWithoutARequest() {
        PosFixture f;
        fillCart(*f.pos);
        f.pos->applyDiscount(discount::Type::Amount, 5, "");
        const Json result = await(f.pos->checkoutCash(true));
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(f.pos->cart().isEmpty());
        QCOMPARE(f.pos->pendingCashCount(), 1);
        QCOMPARE(keysOf(result), (QStringList{"offline", "sale"}));
        QVERIFY(result["offline"] == true);
        QVERIFY(result["sale"]["total"] == 55.0);
        QCOMPARE(keysOf(result["sale"]), (QStringList{"client_sale_id", "total"}));
        const QList<OfflineCashSale> queued = OfflineCashQueue(f.settings).list();
        QCOMPARE(queued.size(), 1);
        QVERIFY(queued[0].discount.has_value());
        QCOMPARE(QString::fromStdString(result["sale"]["client_sale_id"].get<std::string>()),
                 queued[0].clientSaleId);
    }

    void unreachableServerQueuesUnderTheSentId_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("held"); // never answered: the client's limit ends the wait
        QTest::newRow("time-out") << ScriptedReply::json(200, "{}") << true;
        QTest::newRow("connection dropped") << ScriptedReply{200, {}, {}, 0, true} << false;
        QTest::newRow("HTML from a proxy")
            << ScriptedReply{502, {{"Content-Type", "text/html"}}, "<html>", 0, false} << false;
    }
    void unreachableServerQueuesUnderTheSentId() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, held);
        PosFixture f(2000ms, ApiTimeouts{500ms, 500ms});
        f.server.setDefaultReply(reply);
        f.server.setHolding(held);
        fillCart(*f.pos);
        const Json result = await(f.pos->checkoutCash(false));
        QVERIFY(result["offline"] == true);
        QVERIFY(result["sale"]["total"] == 60.0);
        QVERIFY(f.pos->cart().isEmpty());
        QCOMPARE(f.pos->pendingCashCount(), 1);
        const QString sentId = QString::fromStdString(
            bodyOf(f.server.requests()[0])["client_sale_id"].get<std::string>());
        QCOMPARE(queuedIds(f), QStringList{sentId});
    }

    // A certificate the terminal refuses (here one nobody vouches for) is no network: the sale
    // is queued, and nothing of it went over that connection.
    void refusedCertificateQueuesTheSale() {
        PosFixture f;
        TestHttpServer untrusted(TestHttpServer::Mode::Https);
        QVERIFY(untrusted.start());
        f.api->setBaseUrl(untrusted.baseUrl());
        fillCart(*f.pos);
        const Json result = await(f.pos->checkoutCash(false));
        QVERIFY(result["offline"] == true);
        QVERIFY(f.pos->cart().isEmpty());
        QCOMPARE(f.pos->pendingCashCount(), 1);
        QVERIFY(untrusted.connectionCount() >= 1);
        QCOMPARE(untrusted.requests().size(), 0);
    }

    void refusedSaleKeepsTheCart() {
        PosFixture f;
        f.server.setDefaultReply(ScriptedReply::json(422, j("{'message':'Stok yetersiz.'}")));
        fillCart(*f.pos);
        f.pos->applyDiscount(discount::Type::Percent, 10, "");
        try {
            await(f.pos->checkoutCash(false));
            QFAIL("not refused");
        } catch (const ApiException& e) {
            QCOMPARE(e.message(), u"Stok yetersiz."_qs);
            QCOMPARE(e.statusCode().value_or(0), 422);
        }
        QCOMPARE(f.pos->itemCount(), 3);
        QVERIFY(f.pos->discount().inForce());
        QVERIFY(!f.settings.value(kQueueKey));
    }

    void emptyCartIsRefusedBeforeAnything() {
        PosFixture f;
        try {
            await(f.pos->checkoutCash(false));
            QFAIL("an empty cart was sold");
        } catch (const ApiException& e) {
            QCOMPARE(e.message(), u"Sepet boş."_qs);
            QVERIFY(!e.statusCode() && !e.code());
        }
        QCOMPARE(f.server.requests().size(), 0);
    }

    void saleThatCannotBeQueuedKeepsTheCart() {
        PosFixture f;
        const QString broken = QStringLiteral("[{\"client_sale_id\":");
        f.settings.setValue(kQueueKey, broken);
        f.server.setDefaultReply({200, {}, {}, 0, true});
        fillCart(*f.pos);
        QVERIFY_THROWS_EXCEPTION(DataError, await(f.pos->checkoutCash(false)));
        QVERIFY_THROWS_EXCEPTION(DataError, await(f.pos->checkoutCash(true)));
        QCOMPARE(f.pos->itemCount(), 3);
        QCOMPARE(f.settings.value(kQueueKey), broken);
    }

    void saleOutlivesItsSession() {
        // The session ends while the sale waits; the time-out still puts it into the queue.
        PosFixture f(2000ms, ApiTimeouts{1000ms, 1000ms});
        f.server.setHolding(true); // never answered
        fillCart(*f.pos);
        const auto sale = launch(f.pos->checkoutCash(false));
        QVERIFY(f.server.waitForRequests(1));
        QVERIFY(!sale->done); // still waiting when the session goes
        f.pos.reset();
        QTRY_VERIFY(sale->done);
        QVERIFY(!sale->error);
        QVERIFY((*sale->value)["offline"] == true);
        QCOMPARE(queuedIds(f).size(), 1);
    }

    void cardSaleAndReturns() {
        PosFixture f;
        f.route({{"/api/pos/checkout",
                  ScriptedReply::json(200, j("{'sale':{'total':60,'balance':40}}"))},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)},
                 {"/api/pos/returns/lookup", ScriptedReply::json(200, j("{'items':[]}"))},
                 {"/api/pos/returns", ScriptedReply::json(200, j("{'refund_total':5}"))}});
        fillCart(*f.pos);
        f.pos->applyDiscount(discount::Type::Amount, 1, "");
        const Json sale = await(f.pos->checkout("04A1B2"));
        QVERIFY(sale["sale"]["balance"] == 40);
        QVERIFY(f.pos->cart().isEmpty());
        const Json card = bodyOf(f.server.requests()[0]);
        QCOMPARE(keysOf(card), (QStringList{"rfid_uid", "items", "discount"}));
        QVERIFY(card["rfid_uid"] == "04A1B2");
        // Every charge and refund carries a key to be deduplicated on: a new one per charge.
        QCOMPARE(f.server.requests()[0].header("Idempotency-Key").size(), 36);

        await(f.pos->returnLookup("04A1B2"));
        await(f.pos->processReturn(
            "04A1B2", Json::parse(j("[{'sale_item_id':3,'quantity':1}]").toStdString()), "k-9"));
        QCOMPARE(f.server.requests()[2].body, j("{'rfid_uid':'04A1B2'}"));
        QCOMPARE(f.server.requests()[3].body,
                 j("{'rfid_uid':'04A1B2','items':[{'sale_item_id':3,'quantity':1}]}"));
        QCOMPARE(f.server.requests()[3].header("Idempotency-Key"), QByteArray("k-9"));

        // A refused card sale keeps the cart.
        f.route(
            {{"/api/pos/checkout", ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}"))}});
        fillCart(*f.pos);
        QVERIFY_THROWS_EXCEPTION(ApiException, await(f.pos->checkout("04A1B2")));
        QCOMPARE(f.pos->itemCount(), 3);
    }

    // The server takes the request, then the connection closes before any reply byte. The
    // HTTP stack would send the POST again by itself; every sale and refund goes out once per
    // attempt, and its failure is one whose outcome is unknown (the server may have booked it).
    void salesAndRefundsAreSentOncePerAttempt_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("card sale") << QByteArray("/api/pos/checkout");
        QTest::newRow("return") << QByteArray("/api/pos/returns");
        QTest::newRow("cash sale") << QByteArray("/api/pos/checkout/cash");
    }
    void salesAndRefundsAreSentOncePerAttempt() {
        QFETCH(QByteArray, path);
        PosFixture f;
        f.server.setDefaultReply(ScriptedReply{0, {}, {}, 0, true});
        fillCart(*f.pos);
        const auto run = [&]() -> QCoro::Task<Json> {
            if (path == "/api/pos/checkout")
                return f.pos->checkout(QStringLiteral("04A1B2C3"));
            if (path == "/api/pos/returns")
                return f.pos->processReturn(QStringLiteral("04A1B2C3"),
                                            Json::array({{{"sale_item_id", 5}, {"quantity", 1}}}),
                                            QStringLiteral("k-1"));
            return f.pos->checkoutCash(false);
        };
        std::optional<ApiException> failure;
        Json reply;
        try {
            reply = await(run());
        } catch (const ApiException& error) {
            failure = error;
        }
        QCOMPARE(int(f.paths().count(path)), 1);
        if (path == "/api/pos/checkout/cash") {
            QVERIFY(reply["offline"] == true); // queued under the id that went out
            QCOMPARE(queuedIds(f).size(), 1);
            return;
        }
        QVERIFY(failure);
        QVERIFY(failure->isNetworkError());
        QVERIFY(failure->outcomeUnknown());
        QCOMPARE(f.pos->itemCount(), 3);
    }

    // A cash sale for each way its request can fail: queued under the id that went out
    // unless the backend itself refused it, and sent once per attempt whatever happened.
    void cashSaleFailures_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("queued");
        QTest::newRow("connection refused") << "refused" << true;
        QTest::newRow("time-out after the body was read") << "silent" << true;
        QTest::newRow("reset after the body was read") << "reset" << true;
        QTest::newRow("503 after the body was read") << "503" << true;
        QTest::newRow("captive portal redirect") << "302" << true;
        QTest::newRow("proxy wants a password") << "407" << true;
        QTest::newRow("network login (511)") << "511" << true;
        QTest::newRow("backend error (500)") << "500" << false;
        QTest::newRow("backend refuses (422)") << "422" << false;
    }
    void cashSaleFailures() {
        QFETCH(QString, server);
        QFETCH(bool, queued);
        PosFixture f;
        fillCart(*f.pos);
        if (server == "refused")
            f.api->setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        else if (server == "silent")
            f.server.setHolding(true);
        else if (server == "reset")
            f.server.setDefaultReply(ScriptedReply{0, {}, {}, 0, true});
        else if (server == "302")
            f.server.setDefaultReply({302, {{"Location", "http://portal.test/"}}, {}, 0, false});
        else if (server == "407" || server == "511")
            f.server.setDefaultReply({server.toInt(), {}, {}, 0, false});
        else
            f.server.setDefaultReply(
                ScriptedReply::json(server.toInt(), j("{'message':'Olmadı.'}")));
        bool refused = false;
        try {
            const Json reply = await(f.pos->checkoutCash(false));
            QVERIFY(reply["offline"] == true);
        } catch (const ApiException&) {
            refused = true;
        }
        QCOMPARE(refused, !queued);
        QCOMPARE(queuedIds(f).size(), queued ? 1 : 0);
        QCOMPARE(f.pos->itemCount(), queued ? 0 : 3);
        const int sent = int(f.paths().count("/api/pos/checkout/cash"));
        QCOMPARE(sent, server == "refused" ? 0 : 1);
        if (server == "silent") {
            QTRY_COMPARE(f.server.closedCount(), 1); // given up and closed, not left to resend
            f.server.releaseHeld();
            QCOMPARE(f.server.requests().size(), 1);
        }
        if (queued && sent == 1)
            QCOMPARE(queuedIds(f).first(),
                     QString::fromStdString(
                         bodyOf(f.server.requests().first()).at("client_sale_id").get<std::string>()));
    }

    // What a sale leaves behind when it ends: only its own lines and discount go; the lines
    // scanned for the next customer while it waited stay. A refusal leaves everything.
    void saleInFlightKeepsTheNextCustomersLines_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("cash sent") << QByteArray("/api/pos/checkout/cash") << "ok";
        QTest::newRow("cash queued") << QByteArray("/api/pos/checkout/cash") << "unreachable";
        QTest::newRow("cash refused") << QByteArray("/api/pos/checkout/cash") << "refused";
        QTest::newRow("card charged") << QByteArray("/api/pos/checkout") << "ok";
        QTest::newRow("card refused") << QByteArray("/api/pos/checkout") << "refused";
    }
    void saleInFlightKeepsTheNextCustomersLines() {
        QFETCH(QByteArray, path);
        QFETCH(QString, outcome);
        PosFixture f;
        f.route({{path, outcome == "ok" ? ScriptedReply::json(200, j("{'sale':{'total':54}}"))
                        : outcome == "refused"
                            ? ScriptedReply::json(422, j("{'message':'Yetersiz bakiye.'}"))
                            : ScriptedReply{0, {}, {}, 0, true}},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)}});
        fillCart(*f.pos); // 7 x2, 3 x1
        f.pos->applyDiscount(discount::Type::Percent, 10, "ikram");
        f.server.setHolding(true);
        const auto sale = path == "/api/pos/checkout"
                              ? launch(f.pos->checkout(QStringLiteral("04A1B2C3")))
                              : launch(f.pos->checkoutCash(false));
        QTRY_COMPARE(f.server.heldCount(), 1);
        // The next customer, scanned while the sale waits.
        f.pos->addProduct(PosFixture::product(3, "Ayran", 10));
        f.pos->addProduct(PosFixture::product(9, "Simit", 12.5));
        f.server.setHolding(false);
        f.server.releaseHeld();
        QTRY_VERIFY(sale->done);

        QList<QPair<qint64, int>> lines;
        for (const CartItem& line : f.pos->cart())
            lines.append({line.product.id, line.quantity});
        if (outcome == "refused") {
            QVERIFY(sale->error);
            QCOMPARE(lines, (QList<QPair<qint64, int>>{{7, 2}, {3, 2}, {9, 1}}));
            QVERIFY(f.pos->discountActive());
        } else {
            QVERIFY(!sale->error);
            QCOMPARE(lines, (QList<QPair<qint64, int>>{{3, 1}, {9, 1}}));
            QVERIFY(!f.pos->discountActive());
            QCOMPARE(f.pos->cartModel()->rowCount(), 2);
        }
        QCOMPARE(queuedIds(f).size(), outcome == "unreachable" ? 1 : 0);
    }

    // A discount the cashier changed while the sale waited belongs to the next customer.
    void aDiscountChangedDuringTheSaleStays() {
        PosFixture f;
        f.route({{"/api/pos/checkout/cash", ScriptedReply::json(200, j("{'sale':{'total':54}}"))},
                 {"/api/pos/favorites", ScriptedReply::json(200, kFavorites)}});
        fillCart(*f.pos);
        f.pos->applyDiscount(discount::Type::Percent, 10, "ikram");
        f.server.setHolding(true);
        const auto sale = launch(f.pos->checkoutCash(false));
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.pos->clearCart(); // "Temizle" during the wait: the sale already sent goes on
        f.pos->addProduct(PosFixture::product(9, "Simit", 12.5));
        f.pos->addProduct(PosFixture::product(7, "Tost", 25)); // as the sale had it: a new line
        f.pos->applyDiscount(discount::Type::Amount, 2, QString());
        f.server.releaseHeld();
        QTRY_VERIFY(sale->done);
        QVERIFY(!sale->error);
        QCOMPARE(f.pos->itemCount(), 2);
        QCOMPARE(f.pos->cart().last().product.id, 7);
        QCOMPARE(f.pos->discountType(), discount::Type::Amount);
        QCOMPARE(f.paths().count("/api/pos/checkout/cash"), 1);
    }

    // What the server took is done, whatever the favourites reload after it does: a server
    // error is the banner's, a reply of the wrong shape too.
    void aSaleIsDoneWhenItsReloadFails_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("reloadStatus");
        QTest::newRow("cash, reload refused") << QByteArray("/api/pos/checkout/cash") << 500;
        QTest::newRow("cash, reload malformed") << QByteArray("/api/pos/checkout/cash") << 200;
        QTest::newRow("card, reload refused") << QByteArray("/api/pos/checkout") << 500;
        QTest::newRow("card, reload malformed") << QByteArray("/api/pos/checkout") << 200;
    }
    void aSaleIsDoneWhenItsReloadFails() {
        QFETCH(QByteArray, path);
        QFETCH(int, reloadStatus);
        PosFixture f;
        f.route({{path, ScriptedReply::json(200, j("{'sale':{'total':54}}"))},
                 {"/api/pos/favorites",
                  reloadStatus == 200 ? ScriptedReply::json(200, j("{'products':7}"))
                                      : ScriptedReply::json(500, j("{'message':'Sunucu hatası'}"))}});
        fillCart(*f.pos);
        const Json reply = path == "/api/pos/checkout"
                               ? await(f.pos->checkout(QStringLiteral("04A1B2C3")))
                               : await(f.pos->checkoutCash(false));
        QCOMPARE(reply.at("sale").at("total").get<int>(), 54);
        QVERIFY(f.pos->cart().isEmpty());
        QVERIFY(f.pos->messageIsError());
        QCOMPARE(f.pos->messageText(), reloadStatus == 200 ? u"Ürün listesi yenilenemedi."_qs
                                                           : u"Sunucu hatası"_qs);
    }
};

QTEST_GUILESS_MAIN(SalesDeskTest)
#include "sales_desk_test.moc"
