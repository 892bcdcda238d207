#include "await_task.h"
#include "dev_server_fixture.h"
#include "json_literal.h"
#include "memory_settings_store.h"
#include "sales/pos_state.h"
#include "session/api_client.h"

#include <future>
#include <thread>
#include <vector>

#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

struct Refusal {
    int status = 0;
    QString message;
    QString code;
};

template <typename Call>
Refusal refusalOf(Call call) {
    try {
        await(call());
    } catch (const ApiException& e) {
        return {e.statusCode().value_or(-1), e.message(), e.code().value_or(QString())};
    }
    return {};
}

Json parse(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

// One request over a fresh connection, as its bytes go on the wire; the whole answer, or
// nothing when the server could not be reached.
QByteArray exchange(int port, const QByteArray& request) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray answer;
    while (socket.waitForReadyRead(10000))
        answer += socket.readAll();
    return answer;
}

int statusOf(const QByteArray& answer) {
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : -1;
}

QString messageOf(const QByteArray& answer) {
    const Json body =
        Json::parse(answer.mid(answer.indexOf("\r\n\r\n") + 4).toStdString(), nullptr, false);
    return body.is_object() && body.contains("message")
               ? QString::fromStdString(body["message"].get<std::string>())
               : QString();
}

QByteArray post(const QByteArray& path, const QByteArray& token, const QByteArray& body,
                bool chunked = false) {
    QByteArray head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                      "Content-Type: application/json\r\nConnection: close\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token + "\r\n";
    if (!chunked)
        return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    QByteArray chunks;
    for (qsizetype at = 0; at < body.size(); at += 4096) {
        const QByteArray piece = body.mid(at, 4096);
        chunks += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return head + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n";
}

// `text` padded with spaces to exactly `size` bytes.
QByteArray padded(const QByteArray& text, std::size_t size) {
    return text + QByteArray(qsizetype(size) - text.size(), ' ');
}

// A paired client of the demo canteen.
std::unique_ptr<ApiClient> pairedClient(const DevServerFixture& dev) {
    auto client = std::make_unique<ApiClient>(dev.baseUrl());
    const Json reply = await(client->post(
        "/api/pos/activate",
        parse(j("{'code':' 123456 "
                "','uuid1':'m','uuid2':'u','device_name':'kasa','platform':'windows'}"))));
    client->setToken(QString::fromStdString(reply["token"].get<std::string>()));
    return client;
}

} // namespace

class DevServerTest : public QObject {
    Q_OBJECT
private slots:
    void pairing() {
        DevServerFixture dev;
        ApiClient anonymous(dev.baseUrl());
        const Refusal wrong = refusalOf(
            [&] { return anonymous.post("/api/pos/activate", parse(j("{'code':'000000'}"))); });
        QCOMPARE(wrong.status, 422);
        QCOMPARE(wrong.message, u"Kurulum kodu geçersiz."_qs);

        auto first = pairedClient(dev);
        const Json me = await(first->get("/api/pos/me"));
        QVERIFY(me["user"]["canteen_name"] == "Atatürk Anadolu Lisesi Kantini");
        // Tokens are kept only as hashes.
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM devices WHERE token_hash = ?",
                            {first->token()->toStdString()}),
                 0);

        // Pairing the account elsewhere ends the first terminal's session.
        auto second = pairedClient(dev);
        const Refusal ended = refusalOf([&] { return first->get("/api/pos/me"); });
        QCOMPARE(ended.status, 401);
        QCOMPARE(ended.code, u"device_revoked"_qs);
        await(second->get("/api/pos/me"));

        ApiClient stranger(dev.baseUrl());
        stranger.setToken(QStringLiteral("not-a-token"));
        QCOMPARE(refusalOf([&] { return stranger.get("/api/pos/catalog"); }).status, 401);
        QCOMPARE(refusalOf([&] { return anonymous.get("/api/pos/catalog"); }).status, 401);
    }

    void catalogFavouritesAndBarcodes() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        const Json catalog = await(client->get("/api/pos/catalog"));
        QCOMPARE(catalog["products"].size(), 40u);
        QCOMPARE(catalog["categories"].size(), 6u);
        for (const Json& p : catalog["products"])
            PosProduct::fromJson(p); // every product reads on the terminal
        const Json favorites = await(client->get("/api/pos/favorites"));
        const std::size_t before = favorites["products"].size();
        QVERIFY(before > 5 && before < 40);

        const Json toggled = await(client->post("/api/pos/products/40/favorite"));
        QVERIFY(toggled["is_favorite"] == true);
        QVERIFY(toggled["message"].is_string());
        QCOMPARE(await(client->get("/api/pos/favorites"))["products"].size(), before + 1);
        QVERIFY(await(client->post("/api/pos/products/40/favorite"))["is_favorite"] == false);
        QCOMPARE(refusalOf([&] { return client->post("/api/pos/products/999/favorite"); }).status,
                 404);

        const PosProduct ayran = PosProduct::fromJson(
            await(client->post("/api/pos/barcode", parse(j("{'barcode':'8690000000073'}")))));
        QCOMPARE(ayran.name, u"Ayran"_qs);
        QCOMPARE(ayran.price, 15.0);
        const Refusal unknown = refusalOf(
            [&] { return client->post("/api/pos/barcode", parse(j("{'barcode':'Simit'}"))); });
        QCOMPARE(unknown.status, 404);
        QCOMPARE(unknown.message, u"Ürün bulunamadı."_qs);
    }

    void cashSalesAreIdempotent() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        const std::int64_t stock = dev.scalar("SELECT stock FROM products WHERE id = 1");
        const Json body = parse(j("{'client_sale_id':'c-1','items':[{'product_id':1,'quantity':3}],"
                                  "'discount':{'type':'percent','value':10,'note':'ikram'}}"));
        const Json first = await(client->post("/api/pos/checkout/cash", body));
        const Json again = await(client->post("/api/pos/checkout/cash", body));
        QVERIFY(first == again);
        QVERIFY(first["sale"]["total"] == 27.0); // 3 × 10.00 less 10 percent
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM sales WHERE client_sale_id = 'c-1'"), 1);
        QCOMPARE(dev.scalar("SELECT stock FROM products WHERE id = 1"), stock - 3);

        const struct {
            const char* body;
            int status;
        } refused[] = {
            {"{'client_sale_id':'c-2','items':[{'product_id':999,'quantity':1}]}", 422},
            {"{'client_sale_id':'c-3','items':[{'product_id':1,'quantity':0}]}", 422},
            {"{'client_sale_id':'c-4','items':[]}", 422},
            {"{'client_sale_id':5,'items':[{'product_id':1,'quantity':1}]}", 422},
            {"{'client_sale_id':'c-6','items':[{'product_id':'1','quantity':1}]}", 422},
            {"{'client_sale_id':'c-7','items':[{'product_id':1,'quantity':1}],'discount':{'type':'"
             "percent','value':120}}",
             422},
        };
        for (const auto& [text, status] : refused)
            QCOMPARE(refusalOf([&] {
                         return client->post("/api/pos/checkout/cash", parse(j(text)));
                     }).status,
                     status);
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM sales WHERE kind = 'cash'"), 1);
    }

    void cardSalesNeverOverdraw() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        const auto balance = [&] {
            return dev.scalar("SELECT balance_kurus FROM students WHERE rfid_uid = '04C1D2E3'");
        };
        QCOMPARE(balance(), 500);
        const Refusal poor = refusalOf([&] {
            return client->post(
                "/api/pos/checkout",
                parse(j("{'rfid_uid':'04C1D2E3','items':[{'product_id':1,'quantity':1}]}")));
        });
        QCOMPARE(poor.status, 422);
        QCOMPARE(poor.message, u"Yetersiz bakiye."_qs);
        QCOMPARE(balance(), 500);
        QCOMPARE(refusalOf([&] {
                     return client->post(
                         "/api/pos/checkout",
                         parse(j("{'rfid_uid':'FFFF','items':[{'product_id':1,'quantity':1}]}")));
                 }).status,
                 404);

        const Json sale = await(client->post(
            "/api/pos/checkout",
            parse(j("{'rfid_uid':'04C1D2E3','items':[{'product_id':33,'quantity':1}]}"))));
        QVERIFY(sale["sale"]["student"] == "Emre Çelik");
        QVERIFY(sale["sale"]["total"] == 5.0);
        QVERIFY(sale["sale"]["balance"] == 0.0);
        QCOMPARE(balance(), 0);
    }

    void returnsNeverExceedWhatWasSold() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        const Json lookup =
            await(client->post("/api/pos/returns/lookup", parse(j("{'rfid_uid':'04A1B2C3'}"))));
        QVERIFY(lookup["student"]["name"] == "Ayşe Yılmaz");
        QCOMPARE(lookup["items"].size(), 2u);
        const Json ayran = lookup["items"][1];
        QVERIFY(ayran["remaining_quantity"] == 2);
        const std::int64_t line = ayran["sale_item_id"].get<std::int64_t>();

        const auto returning = [&](int quantity) {
            Json body = parse(j("{'rfid_uid':'04A1B2C3'}"));
            body["items"] = Json::array({{{"sale_item_id", line}, {"quantity", quantity}}});
            return client->post("/api/pos/returns", body);
        };
        QCOMPARE(refusalOf([&] { return returning(3); }).status, 422);
        const Json done = await(returning(2));
        QVERIFY(done["refund_total"] == 30.0);
        QVERIFY(done["refund_total_formatted"] == "₺30,00");
        QVERIFY(done["student"]["balance_formatted"] == "₺280,00");
        QCOMPARE(refusalOf([&] { return returning(1); }).status, 422);
        // Another student's line cannot be returned on this card.
        Json foreign = parse(j("{'rfid_uid':'04F4A5B6'}"));
        foreign["items"] = Json::array({{{"sale_item_id", line}, {"quantity", 1}}});
        QCOMPARE(refusalOf([&] { return client->post("/api/pos/returns", foreign); }).status, 422);
    }

    // A charge or a refund sent again under its Idempotency-Key (its first answer was lost)
    // gets the first answer and books nothing new; another key is another charge.
    void chargesAndRefundsAreBookedOncePerKey() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        const auto balance = [&] {
            return dev.scalar("SELECT balance_kurus FROM students WHERE rfid_uid = '04F4A5B6'");
        };
        const std::int64_t before = balance();
        const Json body = parse(j("{'rfid_uid':'04F4A5B6','items':[{'product_id':33,'quantity':1}]}"));
        const Json first = await(client->post("/api/pos/checkout", body, QStringLiteral("k-1")));
        const Json again = await(client->post("/api/pos/checkout", body, QStringLiteral("k-1")));
        QCOMPARE(again.dump(), first.dump());
        QCOMPARE(balance(), before - 500);
        await(client->post("/api/pos/checkout", body, QStringLiteral("k-2")));
        QCOMPARE(balance(), before - 1000);

        // A refusal books nothing and is not kept: the key's next answer is decided afresh.
        const Json poor = parse(j("{'rfid_uid':'04C1D2E3','items':[{'product_id':1,'quantity':1}]}"));
        QCOMPARE(refusalOf([&] { return client->post("/api/pos/checkout", poor, u"k-3"_qs); })
                     .status,
                 422);

        const Json lookup =
            await(client->post("/api/pos/returns/lookup", parse(j("{'rfid_uid':'04F4A5B6'}"))));
        QVERIFY(lookup["items"].back()["product_id"] == 33); // names the product sold
        Json refund = parse(j("{'rfid_uid':'04F4A5B6'}"));
        refund["items"] = Json::array(
            {{{"sale_item_id", lookup["items"].back()["sale_item_id"]}, {"quantity", 1}}});
        await(client->post("/api/pos/returns", refund, QStringLiteral("r-1")));
        await(client->post("/api/pos/returns", refund, QStringLiteral("r-1")));
        QCOMPARE(balance(), before - 500);
    }

    void applicationForm() {
        DevServerFixture dev;
        ApiClient form(dev.baseUrl());
        const char* good =
            "{'school_name':'Fen Lisesi','canteen_name':null,'contact_name':'Ali "
            "Veli','phone':'5321234567',"
            "'city':'Ankara','district':'Çankaya','student_count':42,'message':null,'website':''}";
        await(form.post("/api/pos/demo-request", parse(j(good))));
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM demo_requests"), 1);
        Json trap = parse(j(good));
        trap["website"] = "http://spam";
        await(form.post("/api/pos/demo-request", trap));
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM demo_requests"), 1);
        for (const char* missing : {"school_name", "contact_name", "phone", "city", "district"}) {
            Json body = parse(j(good));
            body.erase(missing);
            QCOMPARE(refusalOf([&] { return form.post("/api/pos/demo-request", body); }).status,
                     422);
        }
    }

    // Whatever a client sends, the answer is a refusal with a JSON message, never a 500; a
    // body over the limit is refused from its declared length.
    void badInputIsRefusedCleanly_data() {
        const std::size_t limit = devserver::ServerOptions{}.maxBodyBytes;
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QByteArray barcode = "/api/pos/barcode";
        const QString tooLarge = u"İstek gövdesi çok büyük."_qs;
        const QString noProduct = u"Ürün bulunamadı."_qs;
        QTest::newRow("malformed JSON") << barcode << QByteArray("{\"barcode\":") << false << 400
                                        << u"İstek gövdesi geçerli JSON değil."_qs;
        QTest::newRow("not an object") << barcode << QByteArray("[1,2]") << false << 400
                                       << u"İstek gövdesi bir JSON nesnesi olmalı."_qs;
        QTest::newRow("wrong type") << barcode << QByteArray("{\"barcode\":5}") << false << 422
                                    << u"barcode metin olmalı."_qs;
        // A text that looks like SQL is only ever a value.
        QTest::newRow("injection")
            << barcode << QByteArray("{\"barcode\":\"1' OR '1'='1\"}") << false << 404 << noProduct;
        QTest::newRow("body at the limit")
            << barcode << padded("{\"barcode\":\"none\"}", limit) << false << 404 << noProduct;
        QTest::newRow("body over the limit")
            << barcode << padded("{\"barcode\":\"none\"}", limit + 1) << false << 413 << tooLarge;
        QTest::newRow("sale over the limit") << QByteArray("/api/pos/checkout/cash")
                                             << padded("{}", 4 * limit) << false << 413 << tooLarge;
        QTest::newRow("chunked body") << barcode << QByteArray("{\"barcode\":\"none\"}") << true
                                      << 411 << u"İstek gövdesinin uzunluğu bildirilmeli."_qs;
        QTest::newRow("switch over the limit")
            << QByteArray("/__dev/faults") << padded("{\"unavailable\":true}", limit + 1) << false
            << 413 << tooLarge;
        QTest::newRow("chunked switch over the limit")
            << QByteArray("/__dev/faults") << padded("{\"unavailable\":true}", limit + 1) << true
            << 413 << tooLarge;
        QTest::newRow("id past 64 bits")
            << QByteArray("/api/pos/products/9223372036854775808/favorite") << QByteArray() << false
            << 404 << noProduct;
        QTest::newRow("over-long id")
            << QByteArray("/api/pos/products/" + QByteArray(300, '7') + "/favorite") << QByteArray()
            << false << 404 << noProduct;
        QTest::newRow("id not a number") << QByteArray("/api/pos/products/ayran/favorite")
                                         << QByteArray() << false << 404 << noProduct;
        QTest::newRow("id with a tail") << QByteArray("/api/pos/products/1x/favorite")
                                        << QByteArray() << false << 404 << noProduct;
        QTest::newRow("negative id") << QByteArray("/api/pos/products/-1/favorite") << QByteArray()
                                     << false << 404 << noProduct;
    }

    void badInputIsRefusedCleanly() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, chunked);
        QFETCH(int, status);
        QFETCH(QString, message);
        DevServerFixture dev;
        auto client = pairedClient(dev);
        const QByteArray answer =
            exchange(dev.port, post(path, client->token()->toUtf8(), body, chunked));
        QVERIFY2(statusOf(answer) == status, answer.left(300).constData());
        QCOMPARE(messageOf(answer), message);
        // Nothing that was refused changed anything.
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM products"), 40);
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM favorites WHERE product_id = 40"), 0);
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM sales WHERE kind = 'cash'"), 0);
        QVERIFY(!dev.faults.unavailable);
        // The server is still there for the next request.
        await(client->get("/api/pos/me"));
    }

    void faultSwitches() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        dev.faults.unavailable = true;
        QCOMPARE(refusalOf([&] { return client->get("/api/pos/me"); }).status, 503);
        dev.faults.unavailable = false;

        dev.faults.setDrop(true);
        ApiClient impatient(dev.baseUrl(), ApiTimeouts{300ms, 300ms});
        impatient.setToken(client->token());
        const Refusal dropped = refusalOf([&] { return impatient.get("/api/pos/me"); });
        QCOMPARE(dropped.code, u"network"_qs);
        dev.faults.setDrop(false);

        // The switches as the README prints them: curl -X POST URL sends no body and no
        // Content-Length at all.
        const auto bare = [&](const char* path) {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(dev.port));
            if (!socket.waitForConnected(3000))
                return QByteArray();
            socket.write(
                QByteArray("POST ") + path +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: close\r\n\r\n");
            QByteArray answer;
            while (socket.waitForReadyRead(3000))
                answer += socket.readAll();
            return answer;
        };
        QVERIFY(bare("/__dev/faults").startsWith("HTTP/1.1 200"));
        const QByteArray revoked = bare("/__dev/revoke");
        QVERIFY2(revoked.startsWith("HTTP/1.1 200"), revoked.constData());
        const Refusal ended = refusalOf([&] { return client->get("/api/pos/me"); });
        QCOMPARE(ended.code, u"device_revoked"_qs);
    }

    // Held requests wait for the switch, not for the clock: with a hold far longer than the
    // test may take, every held request is answered once `drop` is switched off.
    void droppedRequestsAreReleasedBySwitchingDropOff() {
        QTemporaryDir dir;
        devserver::Database db(dir.filePath("dev.sqlite").toStdString());
        db.script(devserver::kSchema);
        devserver::Faults faults;
        devserver::ServerOptions options;
        options.faultControl = true;
        options.dropHoldMs = 10 * 60 * 1000;
        httplib::Server server;
        devserver::installRoutes(server, db, faults, options);
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread listening([&] { server.listen_after_bind(); });
        const auto stop = qScopeGuard([&] {
            faults.setDrop(false);
            server.stop();
            listening.join();
        });

        faults.setDrop(true);
        constexpr int kHeld = 3;
        std::vector<std::future<int>> held;
        for (int i = 0; i < kHeld; ++i)
            held.push_back(std::async(std::launch::async, [port] {
                return statusOf(exchange(port, "GET /api/pos/me HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                               "Connection: close\r\n\r\n"));
            }));
        QTRY_COMPARE_WITH_TIMEOUT(faults.holding.load(), kHeld, 20000);
        const QByteArray switched = exchange(port, post("/__dev/faults", {}, R"({"drop":false})"));
        QCOMPARE(statusOf(switched), 200);
        QVERIFY(switched.endsWith(R"("drop":false})"));
        for (auto& reply : held) {
            QVERIFY(reply.wait_for(20s) == std::future_status::ready);
            QCOMPARE(reply.get(), 503);
        }
        QCOMPARE(faults.holding.load(), 0);
    }

    // The terminal's sales state against the real backend: a sale made while the server was
    // away is sent once it is back, under the same id, and recorded once.
    void offlineSaleReachesTheServerOnce() {
        DevServerFixture dev;
        auto client = pairedClient(dev);
        MemorySettingsStore settings;
        PosState pos(*client, settings);
        await(pos.loadFavorites());
        QVERIFY(!pos.favorites().isEmpty());
        pos.addProduct(pos.favorites().first());
        pos.addProduct(pos.favorites().first());

        // A 503 (a proxy answering for a backend that is down): the sale waits in the queue
        // under the id it was sent with.
        dev.faults.unavailable = true;
        const Json queued = await(pos.checkoutCash(false));
        QVERIFY(queued["offline"] == true);
        QVERIFY(pos.cart().isEmpty());
        dev.faults.unavailable = false;
        QCOMPARE(pos.pendingCashCount(), 1);
        QCOMPARE(await(pos.flushCashQueue()), 1);
        QCOMPARE(await(pos.flushCashQueue()), 0);
        const std::string id = queued["sale"]["client_sale_id"].get<std::string>();
        QCOMPARE(dev.scalar("SELECT COUNT(*) FROM sales WHERE client_sale_id = ?", {id}), 1);
        QCOMPARE(dev.scalar("SELECT total_kurus FROM sales WHERE client_sale_id = ?", {id}),
                 std::llround(queued["sale"]["total"].get<double>() * 100));
    }

    void executableStartsAndAnswers() {
        QProcess server;
        server.start(QStringLiteral(NELVO_DEVSERVER),
                     {"--demo", "--port", "0", "--setup-code", "654321"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY(server.canReadLine() || server.bytesAvailable() > 0);
        QTRY_VERIFY(QString::fromUtf8(server.peek(200)).contains("setup code"));
        const QString out = QString::fromUtf8(server.readAll());
        const QString base = out.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 2, 2);
        QVERIFY2(base.startsWith("http://127.0.0.1:"), qPrintable(out));
        QVERIFY(out.contains("setup code: 654321"));
        ApiClient client(base);
        QVERIFY(await(client.post("/api/pos/activate",
                                  parse(j("{'code':'654321'}"))))["user"]["id"] == 1);
        server.terminate();
        QVERIFY(server.waitForFinished(5000));
        QCOMPARE(server.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(DevServerTest)
#include "devserver_test.moc"
