#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

namespace nelvo::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// What the server answers to one request.
struct ScriptedReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;
    // Close the connection without answering.
    bool drop = false;

    static ScriptedReply json(int status, const QByteArray& body, int delayMs = 0) {
        return {status, {{"Content-Type", "application/json"}}, body, delayMs, false};
    }
};

// One request as the server received it.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    HeaderList headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// A scriptable HTTP/1.1 server on 127.0.0.1 for tests: each request gets the next scripted
// reply (or the default one) after its delay, and is recorded. One request per connection.
class TestHttpServer : public QTcpServer {
    Q_OBJECT
public:
    enum class Mode { Http, Https };

    // Https makes a throwaway self-signed certificate for 127.0.0.1 (needs the openssl tool).
    explicit TestHttpServer(Mode mode = Mode::Http, QObject* parent = nullptr);

    // Serves HTTPS with this certificate (PEM files) instead of the self-signed one.
    bool useCertificate(const QString& certificatePath, const QString& keyPath);

    // Listens on a free port; false when that fails.
    bool start();
    // The address, with `host` in place of 127.0.0.1 (a name that resolves to it).
    QString baseUrl(const QString& host = QStringLiteral("127.0.0.1")) const;
    // Connections accepted so far, whatever came of them.
    int connectionCount() const { return m_connections; }

    void enqueue(ScriptedReply reply) { m_script.append(std::move(reply)); }
    void setDefaultReply(ScriptedReply reply) { m_default = std::move(reply); }
    // Computes the reply from the request; takes precedence over queued replies.
    void setHandler(std::function<ScriptedReply(const RecordedRequest&)> handler) {
        m_handler = std::move(handler);
    }

    // While holding, replies wait (after being chosen) until releaseHeld(); lets a test order
    // a late reply after later requests without timing windows.
    void setHolding(bool holding) { m_holding = holding; }
    // Sends every held reply now, in arrival order; answers how many there were.
    int releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // Connections the client has closed (or reset) so far.
    int closedCount() const { return m_closed; }
    // Processes events until `count` requests have arrived or `timeoutMs` has passed.
    bool waitForRequests(int count, int timeoutMs = 5000);

    const QSslCertificate& certificate() const { return m_certificate; }

signals:
    void requestReceived(const nelvo::test::RecordedRequest& request);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket);
    ScriptedReply nextReply(const RecordedRequest& request);

    Mode m_mode;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QList<ScriptedReply> m_script;
    ScriptedReply m_default;
    std::function<ScriptedReply(const RecordedRequest&)> m_handler;
    QList<RecordedRequest> m_requests;
    bool m_holding = false;
    int m_closed = 0;
    int m_connections = 0;
    QList<std::function<void()>> m_held;
};

} // namespace nelvo::test

Q_DECLARE_METATYPE(nelvo::test::ScriptedReply)
