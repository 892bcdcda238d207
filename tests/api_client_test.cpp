#include "await_task.h"
#include "session/api_client.h"
#include "test_http_server.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QProcess>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace nelvo;
using namespace nelvo::test;
using namespace std::chrono_literals;

namespace {

struct Failure {
    QString message;
    std::optional<int> status;
    std::optional<QString> code;
    bool unreachable = false;
    bool outcomeUnknown = false;
    QString problem; // connectionProblem()
};

// Runs one call and answers either the decoded object or the exception's fields.
template <typename Call>
std::variant<Json, Failure> outcomeOf(Call call) {
    try {
        return await(call());
    } catch (const ApiException& e) {
        return Failure{e.message(),         e.statusCode(),      e.code(),
                       e.isServerUnreachable(), e.outcomeUnknown(), e.connectionProblem()};
    }
}

const QString kNetwork = u"Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin."_qs;

} // namespace

Q_DECLARE_METATYPE(nelvo::test::HeaderList)

class ApiClientTest : public QObject {
    Q_OBJECT
private slots:
    void onlyHttpsCarriesTheToken_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loopbackAllowed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("https") << "https://api.test/api/pos/me" << false << true;
        QTest::newRow("https to this machine") << "https://127.0.0.1/x" << false << true;
        QTest::newRow("http elsewhere") << "http://api.test/api/pos/me" << true << false;
        QTest::newRow("http to a private address") << "http://10.0.0.5/x" << true << false;
        QTest::newRow("http to 127.0.0.1, not allowed")
            << "http://127.0.0.1:8787/x" << false << false;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8787/x" << true << true;
        QTest::newRow("http to 127.1.2.3") << "http://127.1.2.3/x" << true << true;
        QTest::newRow("http to localhost") << "http://LocalHost:8/x" << true << true;
        QTest::newRow("http to ::1") << "http://[::1]:8/x" << true << true;
        QTest::newRow("loopback-looking name")
            << "http://127.0.0.1.example.test/x" << true << false;
        QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1/x" << true << true;
        QTest::newRow("another scheme") << "ftp://127.0.0.1/x" << true << false;
    }
    void onlyHttpsCarriesTheToken() {
        QFETCH(QString, url);
        QFETCH(bool, loopbackAllowed);
        QFETCH(bool, sent);
        ApiClient::setLoopbackHttpAllowed(loopbackAllowed);
        const bool verdict = ApiClient::mayCarryToken(QUrl(url));
        ApiClient::setLoopbackHttpAllowed(true);
        QCOMPARE(verdict, sent);
    }

    void refusedUrlSendsNothing() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, "{}"));
        ApiClient client(server.baseUrl());
        client.setToken(QStringLiteral("secret"));
        ApiClient::setLoopbackHttpAllowed(false);
        const auto outcome = outcomeOf([&] { return client.get("/api/pos/me"); });
        ApiClient::setLoopbackHttpAllowed(true);
        QVERIFY(std::holds_alternative<Failure>(outcome));
        const Failure& f = std::get<Failure>(outcome);
        QCOMPARE(f.code.value_or(QString()), u"insecure_url"_qs);
        QVERIFY(!f.status);
        QVERIFY(f.message.contains(u"HTTPS"_qs));
        QCOMPARE(server.requests().size(), 0);
        // Allowed again, the same client reaches the server: its request is the only one.
        // (A refused call that had gone out would have waited for its reply and be counted.)
        QVERIFY(std::holds_alternative<Json>(outcomeOf([&] { return client.get("/api/pos/me"); })));
        QCOMPARE(server.requests().size(), 1);
    }

    void uri_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://api.test"
                               << "/api/pos/me"
                               << "https://api.test/api/pos/me";
        QTest::newRow("path without slash") << "https://api.test"
                                            << "api/pos/me"
                                            << "https://api.test/api/pos/me";
        QTest::newRow("several trailing slashes") << "https://api.test///"
                                                  << "api/pos/me"
                                                  << "https://api.test/api/pos/me";
        QTest::newRow("slash on both sides") << "https://api.test/"
                                             << "/api/pos/me"
                                             << "https://api.test/api/pos/me";
        QTest::newRow("base with prefix") << "https://h.test/kantin/"
                                          << "api/pos/me"
                                          << "https://h.test/kantin/api/pos/me";
    }
    void uri() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ApiClient(base).uri(path).toString(), expected);
    }

    // Every reply shape the terminal must read, over a real socket.
    void decode_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<HeaderList>("headers");
        QTest::addColumn<QByteArray>("body");
        // Success: the dumped object. Failure: message, status (-1 none), code ("" none).
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("errorStatus");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<int>("lockCalls");

        const HeaderList json{{"Content-Type", "application/json"}};
        QTest::newRow("204") << 204 << HeaderList{} << QByteArray() << true << "{}" << 0 << "" << 0;
        QTest::newRow("200 empty") << 200 << json << QByteArray() << true << "{}" << 0 << "" << 0;
        QTest::newRow("200 array")
            << 200 << json << QByteArray("[1,2]") << true << "{}" << 0 << "" << 0;
        QTest::newRow("200 null") << 200 << json << QByteArray("null") << true << "{}" << 0 << ""
                                  << 0;
        QTest::newRow("200 object keeps member order")
            << 200 << json << QByteArray(R"({"z":1,"a":{"y":2,"b":3}})") << true
            << R"({"z":1,"a":{"y":2,"b":3}})" << 0 << "" << 0;
        QTest::newRow("422 message") << 422 << json << QByteArray(R"({"message":"Kod geçersiz."})")
                                     << false << "Kod geçersiz." << 422 << "" << 0;
        QTest::newRow("422 errors: first list in text order")
            << 422 << json
            << QByteArray(R"({"errors":{"zeta":["Z hatası","ikinci"],"alpha":["A hatası"]}})")
            << false << "Z hatası" << 422 << "" << 0;
        QTest::newRow("422 errors: first entry a text")
            << 422 << json << QByteArray(R"({"errors":{"code":"Tek hata"}})") << false << "Tek hata"
            << 422 << "" << 0;
        QTest::newRow("empty message, empty errors")
            << 422 << json << QByteArray(R"({"message":"","errors":{}})") << false
            << "İstek başarısız (422)." << 422 << "" << 0;
        QTest::newRow("empty message, first errors entry empty list")
            << 422 << json << QByteArray(R"({"message":"","errors":{"a":[],"b":["x"]}})") << false
            << "İstek başarısız (422)." << 422 << "" << 0;
        QTest::newRow("null message falls to errors")
            << 422 << json << QByteArray(R"({"message":null,"errors":{"a":["Alan boş"]}})") << false
            << "Alan boş" << 422 << "" << 0;
        QTest::newRow("number message and code as text")
            << 409 << json << QByteArray(R"({"message":42,"code":7})") << false << "42" << 409
            << "7" << 0;
        QTest::newRow("500 empty") << 500 << HeaderList{} << QByteArray() << false
                                   << "İstek başarısız (500)." << 500 << "" << 0;
        QTest::newRow("401 empty ends the session") << 401 << HeaderList{} << QByteArray() << false
                                                    << "İstek başarısız (401)." << 401 << "" << 1;
        QTest::newRow("403 other code does not")
            << 403 << json << QByteArray(R"({"message":"Yetki yok","code":"forbidden"})") << false
            << "Yetki yok" << 403 << "forbidden" << 0;
        QTest::newRow("403 device_revoked does")
            << 403 << json << QByteArray(R"({"message":"Başka cihaz","code":"device_revoked"})")
            << false << "Başka cihaz" << 403 << "device_revoked" << 1;
        QTest::newRow("419 session_invalid does")
            << 419 << json << QByteArray(R"({"code":"session_invalid"})") << false
            << "İstek başarısız (419)." << 419 << "session_invalid" << 1;
        QTest::newRow("HTML page with 200") << 200 << HeaderList{{"Content-Type", "text/html"}}
                                            << QByteArray("<html><body>Bakım</body></html>")
                                            << false << kNetwork << -1 << "network" << 0;
        QTest::newRow("HTML page with 502")
            << 502 << HeaderList{{"Content-Type", "text/html; charset=utf-8"}}
            << QByteArray("<!DOCTYPE html><p>Bad gateway</p>") << false << kNetwork << -1
            << "network" << 0;
        QTest::newRow("Latin-1: text/plain without charset")
            << 422 << HeaderList{{"Content-Type", "text/plain"}}
            << QByteArray("{\"message\":\"S\xfct bitti\"}") << false << u"Süt bitti"_qs << 422 << ""
            << 0;
        QTest::newRow("Latin-1: no Content-Type at all") << 422 << HeaderList{}
                                                         << QByteArray("{\"message\":\"\xc7"
                                                                       "ay\"}")
                                                         << false << u"Çay"_qs << 422 << "" << 0;
        QTest::newRow("Latin-1 by charset alias on JSON")
            << 422 << HeaderList{{"Content-Type", "application/json; charset=\"latin1\""}}
            << QByteArray("{\"message\":\"S\xfct\"}") << false << u"Süt"_qs << 422 << "" << 0;
        QTest::newRow("UTF-8: JSON without charset")
            << 422 << json << QByteArray("{\"message\":\"S\xc3\xbct\"}") << false << u"Süt"_qs
            << 422 << "" << 0;
        QTest::newRow("UTF-8: text/plain with charset")
            << 422 << HeaderList{{"Content-Type", "text/plain; Charset=UTF-8"}}
            << QByteArray("{\"message\":\"S\xc3\xbct\"}") << false << u"Süt"_qs << 422 << "" << 0;
        QTest::newRow("invalid UTF-8 is a network failure")
            << 422 << json << QByteArray("{\"message\":\"S\xfct\"}") << false << kNetwork << -1
            << "network" << 0;
        QTest::newRow("non-ASCII under US-ASCII is a network failure")
            << 200 << HeaderList{{"Content-Type", "application/json; charset=us-ascii"}}
            << QByteArray("{\"a\":\"\xc3\xbc\"}") << false << kNetwork << -1 << "network" << 0;
        QTest::newRow("unknown charset reads as Latin-1")
            << 422 << HeaderList{{"Content-Type", "application/json; charset=windows-1254"}}
            << QByteArray("{\"message\":\"\xfc\"}") << false << u"ü"_qs << 422 << "" << 0;
    }
    void decode() {
        QFETCH(int, status);
        QFETCH(HeaderList, headers);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, result);
        QFETCH(int, errorStatus);
        QFETCH(QString, errorCode);
        QFETCH(int, lockCalls);

        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply({status, headers, body, 0, false});
        ApiClient client(server.baseUrl());
        client.setToken(QStringLiteral("tok"));
        int calls = 0;
        bool callerHasError = false;
        client.setOnSessionLock([&](const ApiException& e) {
            ++calls;
            QVERIFY(!callerHasError); // reported before the caller sees it
            QVERIFY(e.isSessionLock());
        });

        for (const bool isPost : {false, true}) {
            calls = 0;
            callerHasError = false;
            const auto outcome =
                outcomeOf([&] { return isPost ? client.post("/api/x") : client.get("/api/x"); });
            callerHasError = true;
            if (succeeds) {
                if (const auto* failure = std::get_if<Failure>(&outcome))
                    QFAIL(qPrintable(failure->message));
                QCOMPARE(QString::fromStdString(std::get<Json>(outcome).dump()), result);
            } else {
                QVERIFY(std::holds_alternative<Failure>(outcome));
                const Failure& f = std::get<Failure>(outcome);
                QCOMPARE(f.message, result);
                QCOMPARE(f.status.value_or(-1), errorStatus);
                QCOMPARE(f.code.value_or(QString()), errorCode);
            }
            QCOMPARE(calls, lockCalls);
        }
    }

    void derivedFlags() {
        QVERIFY(ApiException("x", 401).isSessionLock());
        QVERIFY(!ApiException("x", 403, QString("other")).isSessionLock());
        QVERIFY(ApiException("Sepet boş.").isNetworkError());
        QVERIFY(!ApiException("x", 500).isNetworkError());
        QVERIFY(ApiException::network().isNetworkError());
        QCOMPARE(ApiException("x", 401).lockMessage(),
                 u"Yeni cihazda oturum açıldığından dolayı şu an POS kullanılamıyor."_qs);
    }

    // Replies are held, so only the limits decide: a GET gives up at its own limit while a POST
    // sent before it, under its longer limit, still waits and then gets its answer.
    void getTimesOutWherePostStillWaits() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setHolding(true);
        server.setDefaultReply(ScriptedReply::json(200, R"({"ok":true})"));
        constexpr auto kGetLimit = 300ms;
        ApiClient client(server.baseUrl(), ApiTimeouts{kGetLimit, 30000ms});

        const auto post = launch(client.post("/slow", Json::object()));
        QVERIFY(server.waitForRequests(1));
        QElapsedTimer clock;
        clock.start();
        const auto get = outcomeOf([&] { return client.get("/slow"); });
        const qint64 getTook = clock.elapsed();
        QVERIFY(std::holds_alternative<Failure>(get));
        QCOMPARE(std::get<Failure>(get).message, kNetwork);
        QCOMPARE(std::get<Failure>(get).code.value_or(QString()), QStringLiteral("network"));
        // A load can only make it later; the timer may fire a little early.
        QVERIFY2(getTook >= kGetLimit.count() * 9 / 10, qPrintable(QString::number(getTook)));
        // Under the GET's limit the POST, sent first, would have given up first.
        QVERIFY(!post->done);

        server.releaseHeld();
        QTRY_VERIFY(post->done);
        QVERIFY(!post->error);
        QVERIFY((*post->value)["ok"] == true);
    }

    void sendsTheContractHeadersAndBody() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, "{}"));
        ApiClient client(server.baseUrl() + "/");

        Json body = Json::object();
        body["rfid_uid"] = "04A1";
        body["client_sale_id"] = "c-1";
        body["items"] = Json::array({{{"product_id", 7}, {"quantity", 2}}});
        body["note"] = "Çay";
        await(client.post("api/pos/checkout", body));
        client.setToken(QString());
        await(client.get("/api/pos/me"));
        client.setToken(QStringLiteral("abc"));
        await(client.post("/api/pos/products/7/favorite"));

        QCOMPARE(server.requests().size(), 3);
        const RecordedRequest& post = server.requests()[0];
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QByteArray("/api/pos/checkout"));
        QCOMPARE(post.header("Accept"), QByteArray("application/json"));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(
            post.body,
            QByteArray(
                R"({"rfid_uid":"04A1","client_sale_id":"c-1","items":[{"product_id":7,"quantity":2}],"note":"Çay"})"));
        for (const RecordedRequest& unpaired : {server.requests()[0], server.requests()[1]})
            QVERIFY(!unpaired.hasHeader("Authorization"));
        const RecordedRequest& get = server.requests()[1];
        QCOMPARE(get.method, QByteArray("GET"));
        QCOMPARE(get.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(get.body.isEmpty());
        const RecordedRequest& noBody = server.requests()[2];
        QCOMPARE(noBody.header("Authorization"), QByteArray("Bearer abc"));
        QVERIFY(noBody.body.isEmpty());
    }

    void unreachableServersAreNetworkFailures_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("connection refused") << "http://127.0.0.1:1";
        QTest::newRow("empty base") << "";
        QTest::newRow("not a URI") << "https://exa mple.test";
    }
    void unreachableServersAreNetworkFailures() {
        QFETCH(QString, base);
        ApiClient client(base);
        const auto outcome = outcomeOf([&] { return client.get("/api/pos/me"); });
        QVERIFY(std::holds_alternative<Failure>(outcome));
        QCOMPARE(std::get<Failure>(outcome).message, kNetwork);
        QVERIFY(!std::get<Failure>(outcome).status);
    }

    // What a POST's failure says about the server: never reached (nothing happened there), or
    // reached with no usable answer (it may have carried the request out).
    void postFailuresTellSentFromNeverSent_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<int>("status");
        QTest::newRow("connection refused") << "refused" << false << true << -1;
        QTest::newRow("silent, body never read") << "unread" << true << true << -1;
        QTest::newRow("silent after reading the body") << "silent" << true << true << -1;
        QTest::newRow("reset after reading the body") << "reset" << true << true << -1;
        QTest::newRow("503 after reading the body") << "503" << true << true << 503;
        QTest::newRow("504 from a gateway") << "504" << true << true << 504;
        QTest::newRow("HTML page instead of the backend") << "html" << true << true << -1;
        QTest::newRow("backend refuses (422)") << "422" << false << false << 422;
        QTest::newRow("backend error (500)") << "500" << false << false << 500;
        QTest::newRow("captive portal redirect") << "302" << false << true << 302;
        QTest::newRow("proxy wants a password") << "407" << false << true << 407;
        QTest::newRow("network login (511)") << "511" << false << true << 511;
        QTest::newRow("backend's own 409") << "409" << false << false << 409;
    }
    void postFailuresTellSentFromNeverSent() {
        QFETCH(QString, server);
        QFETCH(bool, unknown);
        QFETCH(bool, unreachable);
        QFETCH(int, status);
        TestHttpServer http;
        QTcpServer unread; // accepts (in the kernel) and never reads
        QString base = QStringLiteral("http://127.0.0.1:1");
        if (server == "unread") {
            QVERIFY(unread.listen(QHostAddress::LocalHost, 0));
            unread.pauseAccepting();
            base = QStringLiteral("http://127.0.0.1:%1").arg(unread.serverPort());
        } else if (server != "refused") {
            QVERIFY(http.start());
            base = http.baseUrl();
            const QByteArray backend = R"({"message":"Olmadı."})";
            if (server == "silent")
                http.setHolding(true);
            else if (server == "reset")
                http.setDefaultReply(ScriptedReply{0, {}, {}, 0, true});
            else if (server == "html")
                http.setDefaultReply({200, {{"Content-Type", "text/html"}}, "<html>", 0, false});
            else if (server == "302")
                http.setDefaultReply({302, {{"Location", "http://portal.test/"}}, {}, 0, false});
            else if (server == "407" || server == "511")
                http.setDefaultReply({server.toInt(), {}, {}, 0, false});
            else
                http.setDefaultReply(ScriptedReply::json(server.toInt(), backend));
        }
        ApiClient client(base, ApiTimeouts{300ms, 300ms});
        std::optional<ApiException> failure;
        try {
            await(client.post("/api/pos/checkout", Json::object()));
        } catch (const ApiException& error) {
            failure = error;
        }
        QVERIFY(failure);
        QCOMPARE(failure->outcomeUnknown(), unknown);
        QCOMPARE(failure->isServerUnreachable(), unreachable);
        QCOMPARE(failure->statusCode().value_or(-1), status);
        if (status < 0)
            QCOMPARE(failure->message(), kNetwork);
        if (server != "refused" && server != "unread")
            QCOMPARE(http.requests().size(), 1); // once per attempt, whatever happened
    }

    // A request given up at its deadline is ended, not left open: a connection the far end
    // closes later must not carry the body out again.
    void postGivenUpIsAborted() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setHolding(true);
        server.setDefaultReply(ScriptedReply::json(200, R"({"ok":true})"));
        ApiClient client(server.baseUrl(), ApiTimeouts{300ms, 300ms});
        const auto post = launch(client.post("/api/pos/checkout/cash", Json::object()));
        QTRY_VERIFY(post->done);
        QVERIFY(post->error);
        QTRY_COMPARE(server.closedCount(), 1); // the terminal closed it
        QCOMPARE(server.releaseHeld(), 1);
        QCOMPARE(server.requests().size(), 1);
    }

    void selfSignedCertificateIsRefused() {
        TestHttpServer server(TestHttpServer::Mode::Https);
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, R"({"user":{"id":1}})"));
        ApiClient client(server.baseUrl());
        client.setToken(QStringLiteral("secret-token"));
        const auto outcome = outcomeOf([&] { return client.get("/api/pos/me"); });
        QVERIFY(std::holds_alternative<Failure>(outcome));
        QCOMPARE(std::get<Failure>(outcome).code.value_or(QString()), QStringLiteral("network"));
        // The handshake fails before any request, so the token never left the terminal.
        QCOMPARE(server.requests().size(), 0);
    }

    void redirectIsNotFollowed() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setDefaultReply({302, {{"Location", "http://127.0.0.1:1/elsewhere"}}, {}, 0, false});
        ApiClient client(server.baseUrl());
        client.setToken(QStringLiteral("abc"));
        const auto outcome = outcomeOf([&] { return client.get("/api/pos/me"); });
        QVERIFY(std::holds_alternative<Failure>(outcome));
        QCOMPARE(std::get<Failure>(outcome).status.value_or(-1), 302);
        QCOMPARE(server.requests().size(), 1);
    }
};


class SecureConnectionTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_certs;

    QString cert(const QString& name) const { return m_certs.filePath(name + u".pem"_qs); }

private slots:
    // A throwaway authority, trusted in this process as the system would trust it; the
    // terminal's own checks stay as they are.
    void initTestCase() {
        QProcess make;
        make.start(u"bash"_qs, {QStringLiteral(NELVO_MAKE_TEST_CERTS), m_certs.path(),
                                u"localhost"_qs});
        QVERIFY(make.waitForFinished(60000));
        QCOMPARE(make.exitCode(), 0);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QVERIFY(config.addCaCertificates(cert(u"ca"_qs)));
        QSslConfiguration::setDefaultConfiguration(config);
    }

    // A certificate the terminal cannot accept fails as no network does (a cash sale is
    // queued, a card charge is known not to have gone out), and says why: the PC's clock for
    // one outside its dates, the network's certificate for one not trusted. The handshake
    // fails before the request: not even the token leaves.
    void refusedCertificateIsNamed_data() {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("message");
        const QString clock = ApiException::certificateDateMessage();
        const QString trust = ApiException::certificateTrustMessage();
        QTest::newRow("trusted, for this host") << "server" << "localhost" << QString();
        QTest::newRow("expired") << "expired" << "localhost" << clock;
        QTest::newRow("not valid yet") << "future" << "localhost" << clock;
        QTest::newRow("for another host") << "otherhost" << "localhost" << trust;
        QTest::newRow("host not in it") << "server" << "127.0.0.1" << trust;
        QTest::newRow("unknown authority") << "stranger" << "localhost" << trust;
    }
    void refusedCertificateIsNamed() {
        QFETCH(QString, certificate);
        QFETCH(QString, host);
        QFETCH(QString, message);
        TestHttpServer server;
        QVERIFY(server.useCertificate(cert(certificate), m_certs.filePath(u"server.key"_qs)));
        QVERIFY(server.start());
        server.setDefaultReply(ScriptedReply::json(200, R"({"user":{"id":1}})"));
        ApiClient client(server.baseUrl(host));
        client.setToken(u"secret-token"_qs);
        const auto outcome = outcomeOf([&] { return client.get("/api/pos/me"); });
        if (message.isEmpty()) {
            QVERIFY(std::holds_alternative<Json>(outcome));
            QCOMPARE(server.requests().size(), 1);
            return;
        }
        QVERIFY(std::holds_alternative<Failure>(outcome));
        const Failure& f = std::get<Failure>(outcome);
        QCOMPARE(f.message, message);
        QCOMPARE(f.code.value_or(QString()), u"network"_qs);
        QVERIFY(!f.status);
        QVERIFY(f.unreachable);
        QVERIFY(!f.outcomeUnknown);
        QCOMPARE(f.problem, message);
        QVERIFY(server.connectionCount() >= 1);
        QCOMPARE(server.requests().size(), 0);

        // A POST fails the same way and goes nowhere either.
        const auto post = outcomeOf([&] { return client.post("/api/pos/checkout/cash", Json::object()); });
        QVERIFY(std::holds_alternative<Failure>(post));
        QVERIFY(!std::get<Failure>(post).outcomeUnknown);
        QCOMPARE(server.requests().size(), 0);
    }

    // A proxy that asks for a password is named, whether the terminal was sent to it or it
    // stands in the way unseen; the sale it stops is queued.
    void proxyAskingForPasswordIsNamed_data() {
        QTest::addColumn<bool>("viaProxy");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("https through the proxy") << true << "https" << QByteArray("CONNECT");
        QTest::newRow("a proxy in the way") << false << "http" << QByteArray("POST");
    }
    void proxyAskingForPasswordIsNamed() {
        QFETCH(bool, viaProxy);
        QFETCH(QString, scheme);
        QFETCH(QByteArray, method);
        TestHttpServer proxy;
        QVERIFY(proxy.start());
        proxy.setDefaultReply({407,
                               {{"Proxy-Authenticate", "Basic realm=\"okul\""},
                                {"Content-Type", "text/html"}},
                               "<html>Kimlik doğrulama gerekli</html>",
                               0,
                               false});
        const QString base = viaProxy ? scheme + u"://kantin.invalid:8443"_qs : proxy.baseUrl();
        if (viaProxy)
            QNetworkProxy::setApplicationProxy(
                QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_qs, proxy.serverPort()));
        const auto restore = qScopeGuard(
            [] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
        ApiClient client(base);
        const auto outcome = outcomeOf(
            [&] { return client.post("/api/pos/checkout/cash", Json::object()); });
        QVERIFY(std::holds_alternative<Failure>(outcome));
        const Failure& f = std::get<Failure>(outcome);
        QCOMPARE(f.message, ApiException::proxyPasswordMessage());
        QCOMPARE(f.problem, ApiException::proxyPasswordMessage());
        QCOMPARE(f.code.value_or(QString()), u"network"_qs);
        QVERIFY(f.unreachable);
        QVERIFY(!f.outcomeUnknown);
        QVERIFY(!proxy.requests().isEmpty());
        QCOMPARE(proxy.requests().first().method, method);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ApiClientTest client;
    SecureConnectionTest secure;
    return QTest::qExec(&client, argc, argv) | QTest::qExec(&secure, argc, argv);
}
#include "api_client_test.moc"
