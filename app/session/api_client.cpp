#include "api_client.h"

#include "core/json_fields.h"
#include "core/json_text.h"
#include "reply_deadline.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <QIODevice>
#include <QCoroSignal>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringDecoder>

namespace nelvo {
namespace {

enum class Charset { Utf8, Latin1, Ascii };

// IANA names and aliases of the three charsets a reply may declare.
std::optional<Charset> charsetNamed(const QByteArray& name) {
    static const QList<QByteArray> utf8{"utf-8", "csutf8", "unicode-1-1-utf-8"};
    static const QList<QByteArray> latin1{"iso-8859-1", "iso_8859-1:1987", "iso-ir-100",
                                          "iso_8859-1", "latin1",          "l1",
                                          "ibm819",     "cp819",           "csisolatin1"};
    static const QList<QByteArray> ascii{
        "us-ascii",  "iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986", "iso_646.irv:1991",
        "iso646-us", "us",       "ibm367",         "cp367",          "csascii",
        "ascii"};
    const QByteArray key = name.trimmed().toLower();
    if (utf8.contains(key))
        return Charset::Utf8;
    if (latin1.contains(key))
        return Charset::Latin1;
    if (ascii.contains(key))
        return Charset::Ascii;
    return std::nullopt;
}

Charset charsetOf(const QByteArray& contentType) {
    // No Content-Type counts as application/octet-stream.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = contentType.isEmpty() ? QByteArray("application/octet-stream")
                                                  : parts.first().trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return charsetNamed(value).value_or(Charset::Latin1);
    }
    return mime == "application/json" ? Charset::Utf8 : Charset::Latin1;
}

// Strict decoding: bytes that are invalid in the charset throw.
QString decodeText(Charset charset, const QByteArray& body) {
    switch (charset) {
    case Charset::Latin1:
        return QString::fromLatin1(body);
    case Charset::Ascii:
        for (const char c : body)
            if (static_cast<unsigned char>(c) > 0x7F)
                throw std::runtime_error("reply is not ASCII");
        return QString::fromLatin1(body);
    case Charset::Utf8:
        break;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        throw std::runtime_error("reply is not UTF-8");
    return text;
}

QString errorMessage(const Json& body, int status) {
    if (const auto text = json::anyText(body, "message"); text && !text->isEmpty())
        return *text;
    if (const Json* errors = json::objectMember(body, "errors"); errors && !errors->empty()) {
        const Json& first = errors->begin().value();
        const Json* entry = &first;
        if (first.is_array())
            entry = first.empty() ? nullptr : &first.front();
        if (entry && !entry->is_null()) {
            const QString text = jsonText(*entry);
            if (!text.isEmpty())
                return text;
        }
    }
    return QStringLiteral("İstek başarısız (%1).").arg(status);
}

// A request body that can be read once only: rewinding it for a second send fails. (Not a
// QBuffer: the stack reads a QBuffer's bytes directly and rewinds them itself.)
class OnceReadBody : public QIODevice {
public:
    OnceReadBody(QByteArray bytes, QObject* parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes)) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 offset) override { return offset == pos() && QIODevice::seek(offset); }
    bool reset() override { return pos() == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min(maxSize, qint64(m_bytes.size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

std::atomic<bool> loopbackHttpAllowed{false};

// Why the secure connection was refused, in words for the cashier: a certificate outside its
// dates points at the PC's clock (checked first, as a clock years off also fails the other
// checks), one not trusted or not for this host at a proxy that inspects the traffic.
std::optional<QString> connectionRefusal(QNetworkReply::NetworkError failure,
                                         const QList<QSslError>& errors) {
    if (errors.isEmpty() && failure != QNetworkReply::SslHandshakeFailedError)
        return std::nullopt;
    const auto any = [&](std::initializer_list<QSslError::SslError> kinds) {
        return std::any_of(errors.begin(), errors.end(), [&](const QSslError& error) {
            return std::find(kinds.begin(), kinds.end(), error.error()) != kinds.end();
        });
    };
    if (any({QSslError::CertificateNotYetValid, QSslError::CertificateExpired,
             QSslError::InvalidNotBeforeField, QSslError::InvalidNotAfterField}))
        return ApiException::certificateDateMessage();
    if (any({QSslError::SelfSignedCertificate, QSslError::SelfSignedCertificateInChain,
             QSslError::CertificateRevoked, QSslError::CertificateBlacklisted,
             QSslError::UnableToGetLocalIssuerCertificate, QSslError::UnableToGetIssuerCertificate,
             QSslError::UnableToVerifyFirstCertificate, QSslError::CertificateUntrusted,
             QSslError::CertificateRejected, QSslError::HostNameMismatch,
             QSslError::InvalidCaCertificate, QSslError::CertificateSignatureFailed}))
        return ApiException::certificateTrustMessage();
    return std::nullopt;
}

} // namespace

bool ApiClient::mayCarryToken(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http") || !loopbackHttpAllowed.load())
        return false;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

void ApiClient::setLoopbackHttpAllowed(bool allowed) {
    loopbackHttpAllowed.store(allowed);
}

ApiException ApiClient::insecureUrl() {
    return ApiException(QStringLiteral("Sunucu adresi güvenli değil (HTTPS gerekli); istek "
                                       "gönderilmedi."),
                        std::nullopt, QStringLiteral("insecure_url"));
}

ApiClient::ApiClient(QString baseUrl, Timeouts timeouts)
    : m_baseUrl(std::move(baseUrl))
    , m_timeouts(timeouts) {}

QUrl ApiClient::uri(const QString& path) const {
    QString base = m_baseUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString joined =
        path.startsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
    return QUrl(joined, QUrl::StrictMode);
}

ApiClient::Headers ApiClient::headers() const {
    Headers list{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    if (hasToken())
        list.append({"Authorization", "Bearer " + m_token->toUtf8()});
    return list;
}

QCoro::Task<Json> ApiClient::get(QString path) const {
    return send("GET", std::move(path), std::nullopt, m_timeouts.get, std::nullopt);
}

QCoro::Task<Json> ApiClient::post(QString path, std::optional<Json> body,
                                  std::optional<QString> idempotencyKey) const {
    return send("POST", std::move(path), std::move(body), m_timeouts.post,
                std::move(idempotencyKey));
}

Json ApiClient::decode(int status, const QByteArray& contentType, const QByteArray& bytes,
                       const SessionLockHandler& onSessionLock) {
    const QString text = decodeText(charsetOf(contentType), bytes);
    Json body = Json::object();
    if (!text.isEmpty()) {
        const std::string utf8 = text.toStdString();
        if (nestedTooDeep(utf8)) // read as a reply that is not JSON
            throw std::runtime_error("reply is nested too deeply");
        Json parsed = Json::parse(utf8); // throws on anything that is not JSON
        if (parsed.is_object())
            body = std::move(parsed);
    }
    if (status >= 200 && status <= 299)
        return body;

    const bool fromBackend = json::present(body, "message") || json::present(body, "code") ||
                             json::present(body, "errors");
    // A 407 that is not the backend's own is the network's proxy asking for a password.
    if (status == 407 && !fromBackend)
        throw ApiException::proxyPassword(status);
    ApiException error(errorMessage(body, status), status, json::anyText(body, "code"));
    if (fromBackend)
        error.markFromBackend();
    if (error.isSessionLock() && onSessionLock)
        onSessionLock(error);
    throw error;
}

QCoro::Task<Json> ApiClient::send(QByteArray method, QString path, std::optional<Json> body,
                                  std::chrono::milliseconds timeout,
                                  std::optional<QString> idempotencyKey) const {
    // Everything taken from `this` is copied before the first wait.
    SessionLockHandler onSessionLock;
    if (m_onSessionLock)
        onSessionLock = [handler = m_onSessionLock, live = m_session,
                         sent = *m_session](const ApiException& error) {
            if (*live == sent)
                handler(error);
        };
    try {
        const QUrl url = uri(path);
        if (!url.isValid())
            throw std::runtime_error("invalid request URI");
        if (!mayCarryToken(url)) {
            // Plain HTTP gets its own message; anything else never was a backend address.
            if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
                throw insecureUrl();
            throw ApiException::network();
        }
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers())
            request.setRawHeader(name, value);
        if (idempotencyKey)
            request.setRawHeader("Idempotency-Key", idempotencyKey->toUtf8());
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // A redirect would carry the token elsewhere; a 3xx is an ordinary refusal.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // Only a safety net; the real limit is `timeout`, after which the request is aborted.
        request.setTransferTimeout(120000);

        // A manager per request: a connection of its own, closed once the reply is read.
        auto* manager = new QNetworkAccessManager;
        QNetworkReply* reply = nullptr;
        if (method == "GET") {
            reply = manager->get(request);
        } else {
            // The stack resends by rewinding the body when its connection closes before the
            // reply; a body that cannot be rewound turns that resend into a failure of this
            // one attempt. HTTP/2 has resend rules of its own: this keeps to HTTP/1.1.
            const QByteArray payload =
                body ? QByteArray::fromStdString(body->dump()) : QByteArray();
            request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
            auto* once = new OnceReadBody(payload, manager);
            once->open(QIODevice::ReadOnly);
            reply = manager->post(request, once);
        }
        // Whether anything of the request has left the terminal: from then on a failure
        // leaves the outcome unknown. A secured connection counts, as the request follows
        // at once.
        auto sent = std::make_shared<bool>(false);
        const auto markSent = [sent] { *sent = true; };
        QObject::connect(reply, &QNetworkReply::requestSent, manager, markSent);
        QObject::connect(reply, &QNetworkReply::encrypted, manager, markSent);
        QObject::connect(reply, &QNetworkReply::uploadProgress, manager,
                         [sent](qint64 bytesSent, qint64) {
                             if (bytesSent > 0)
                                 *sent = true;
                         });
        // What the secure connection held against the server's certificate, if anything.
        auto certificateErrors = std::make_shared<QList<QSslError>>();
        QObject::connect(reply, &QNetworkReply::sslErrors, manager,
                         [certificateErrors](const QList<QSslError>& errors) {
                             *certificateErrors += errors;
                         });
        ReplyDeadline deadline(reply, timeout);
        co_await qCoro(&deadline, &ReplyDeadline::settled);
        if (deadline.timedOut()) {
            // Ended, not left to finish: a connection the far end closes later must not
            // take the request out again.
            reply->abort();
            manager->deleteLater();
            throw *sent ? ApiException::noAnswer() : ApiException::network();
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray contentType = reply->rawHeader("Content-Type");
        const QByteArray bytes = reply->readAll();
        const QNetworkReply::NetworkError failure = reply->error();
        manager->deleteLater();
        if (!status.isValid()) {
            if (failure == QNetworkReply::ProxyAuthenticationRequiredError)
                throw ApiException::proxyPassword(std::nullopt);
            if (const auto why = connectionRefusal(failure, *certificateErrors))
                throw ApiException::network(*why);
            throw *sent ? ApiException::noAnswer() : ApiException::network();
        }
        try {
            co_return decode(status.toInt(), contentType, bytes, onSessionLock);
        } catch (const ApiException&) {
            throw;
        } catch (...) {
            // A proxy's own page: the request went no further.
            if (status.toInt() == 407)
                throw ApiException::proxyPassword(407);
            // A reply that is not the backend's JSON: something answered, the backend may not.
            throw ApiException::noAnswer();
        }
    } catch (const ApiException&) {
        throw;
    } catch (...) {
        throw ApiException::network();
    }
}

} // namespace nelvo
