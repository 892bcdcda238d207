#include "await_task.h"
#include "test_http_server.h"

#include <memory>
#include <stdexcept>

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

using namespace nelvo::test;

namespace {

QNetworkReply* waitFor(QNetworkReply* reply) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(10000);
    return reply;
}

// The body of a GET, once its reply has finished.
QCoro::Task<QByteArray> bodyOf(QNetworkAccessManager& nam, QUrl url) {
    std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
    co_await qCoro(reply.get(), &QNetworkReply::finished);
    co_return reply->readAll();
}

} // namespace

class TestHttpServerTest : public QObject {
    Q_OBJECT
private slots:
    void answersScriptedRepliesInOrderAndRecords() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.enqueue({201,
                        {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Test", "1"}},
                        "first",
                        0,
                        false});
        server.setDefaultReply(ScriptedReply::json(404, R"({"message":"yok"})"));

        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server.baseUrl() + "/api/x?y=1"));
        request.setRawHeader("Authorization", "Bearer abc");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> first(waitFor(nam.post(request, R"({"a":"ç"})")));
        QCOMPARE(first->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(first->rawHeader("X-Test"), QByteArray("1"));
        QCOMPARE(first->readAll(), QByteArray("first"));

        std::unique_ptr<QNetworkReply> second(
            waitFor(nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/other")))));
        QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        QCOMPARE(second->readAll(), QByteArray(R"({"message":"yok"})"));

        QCOMPARE(server.requests().size(), 2);
        const RecordedRequest& post = server.requests()[0];
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.path, QByteArray("/api/x?y=1"));
        QCOMPARE(post.header("authorization"), QByteArray("Bearer abc"));
        QCOMPARE(post.body, QByteArray(R"({"a":"ç"})"));
        QCOMPARE(server.requests()[1].method, QByteArray("GET"));
        QVERIFY(server.requests()[1].body.isEmpty());
    }

    void delaysTheReply() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.enqueue(ScriptedReply::json(200, "{}", 300));
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QNetworkReply> reply(
            waitFor(nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/slow")))));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    }

    // Held replies wait for releaseHeld(). `await` gives up on one; that task ends later, at
    // the release, and fills the outcome it shares rather than the waiter's finished frame.
    void holdsRepliesUntilReleased() {
        TestHttpServer server;
        QVERIFY(server.start());
        server.setHolding(true);
        server.setHandler(
            [](const RecordedRequest& request) { return ScriptedReply::json(200, request.path); });
        QNetworkAccessManager nam;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 await(bodyOf(nam, QUrl(server.baseUrl() + "/a")), 100));
        const auto second = launch(bodyOf(nam, QUrl(server.baseUrl() + "/b")));
        QVERIFY(server.waitForRequests(2));
        QCOMPARE(server.heldCount(), 2);
        QVERIFY(!second->done);
        QCOMPARE(server.releaseHeld(), 2);
        QTRY_VERIFY(second->done);
        QCOMPARE(second->value.value_or(QByteArray()), QByteArray("/b"));
    }

    void dropsTheConnection() {
        TestHttpServer server;
        QVERIFY(server.start());
        // Every attempt is dropped: the network stack may retry an unanswered GET once.
        server.setDefaultReply({200, {}, {}, 0, true});
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> reply(
            waitFor(nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/")))));
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void servesHttpsWithItsOwnCertificate() {
        TestHttpServer server(TestHttpServer::Mode::Https);
        QVERIFY(server.start());
        QVERIFY(server.baseUrl().startsWith("https://127.0.0.1:"));
        server.enqueue(ScriptedReply::json(200, R"({"ok":true})"));

        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server.baseUrl() + "/secure"));
        // Trust exactly this throwaway certificate, nothing else is relaxed.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(server.certificate());
        request.setSslConfiguration(tls);
        std::unique_ptr<QNetworkReply> reply(waitFor(nam.get(request)));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray(R"({"ok":true})"));
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHttpServerTest)
#include "test_http_server_test.moc"
