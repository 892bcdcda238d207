#include "test_http_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace nelvo::test {
namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses one complete request from `buffer`; false while more bytes are needed.
bool parseRequest(const QByteArray& buffer, RecordedRequest& out) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    out.method = requestLine.value(0);
    out.path = requestLine.value(1);
    out.headers.clear();
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        out.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < length)
        return false;
    out.body = buffer.mid(bodyStart, length);
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TestHttpServer::TestHttpServer(Mode mode, QObject* parent)
    : QTcpServer(parent)
    , m_mode(mode) {
    if (mode != Mode::Https)
        return;
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1"});
    openssl.waitForFinished(30000);
    QFile certFile(cert);
    QFile keyFile(key);
    if (certFile.open(QIODevice::ReadOnly))
        m_certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    if (keyFile.open(QIODevice::ReadOnly))
        m_key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
}

bool TestHttpServer::useCertificate(const QString& certificatePath, const QString& keyPath) {
    QFile certFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    m_mode = Mode::Https;
    m_certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    m_key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    return !m_certificate.isNull() && !m_key.isNull();
}

bool TestHttpServer::start() {
    if (m_mode == Mode::Https && (m_certificate.isNull() || m_key.isNull()))
        return false;
    return listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::baseUrl(const QString& host) const {
    const char* scheme = m_mode == Mode::Https ? "https" : "http";
    return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme), host).arg(serverPort());
}

bool TestHttpServer::waitForRequests(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void TestHttpServer::incomingConnection(qintptr descriptor) {
    ++m_connections;
    if (m_mode == Mode::Https) {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // A client that refuses our certificate just goes away.
        connect(socket, &QSslSocket::sslErrors, socket, &QObject::deleteLater);
        socket->startServerEncryption();
        serve(socket);
    } else {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        serve(socket);
    }
}

ScriptedReply TestHttpServer::nextReply(const RecordedRequest& request) {
    if (m_handler)
        return m_handler(request);
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    return m_default;
}

void TestHttpServer::serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        RecordedRequest request;
        if (!parseRequest(*buffer, request))
            return;
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        m_requests.append(request);
        const ScriptedReply reply = nextReply(request);
        emit requestReceived(request);

        QPointer<QTcpSocket> guard(socket);
        auto answer = [this, guard, reply] {
            QTimer::singleShot(reply.delayMs, this, [guard, reply] {
                if (!guard)
                    return;
                if (reply.drop) {
                    guard->abort();
                    guard->deleteLater();
                    return;
                }
                QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                                 reasonPhrase(reply.status) + "\r\n";
                for (const auto& [name, value] : reply.headers)
                    out += name + ": " + value + "\r\n";
                out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n";
                out += reply.body;
                guard->write(out);
                guard->disconnectFromHost();
            });
        };
        if (m_holding)
            m_held.append(std::move(answer));
        else
            answer();
    });
}

int TestHttpServer::releaseHeld() {
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto& answer : held)
        answer();
    return int(held.size());
}

} // namespace nelvo::test
