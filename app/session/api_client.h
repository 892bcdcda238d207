#pragma once

#include "api_exception.h"
#include "core/json.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace nelvo {

// How long a call waits for its complete reply, counted from the start of the request.
struct ApiTimeouts {
    std::chrono::milliseconds get{10000};
    std::chrono::milliseconds post{15000};
};

// The terminal's only way to the backend: JSON over HTTPS with the bearer token. Every call
// answers a JSON object or fails with one ApiException; replies that end the session are
// reported to the session-end handler first.
class ApiClient {
public:
    using Timeouts = ApiTimeouts;
    using SessionLockHandler = std::function<void(const ApiException&)>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit ApiClient(QString baseUrl, Timeouts timeouts = ApiTimeouts{});

    const QString& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(QString url) { m_baseUrl = std::move(url); }
    const std::optional<QString>& token() const { return m_token; }
    // Every token set (or cleared) starts a new session.
    void setToken(std::optional<QString> token) {
        m_token = std::move(token);
        ++*m_session;
    }
    // The current session's number: a reply belongs to the session that sent its request.
    quint64 session() const { return *m_session; }
    // True when a non-empty token is set.
    bool hasToken() const { return m_token && !m_token->isEmpty(); }
    // Told of a session end only when the request was sent in the current session: a late
    // refusal of an earlier token must not end the session that replaced it.
    void setOnSessionLock(SessionLockHandler handler) { m_onSessionLock = std::move(handler); }

    // GET of `path`; at most the GET time-out.
    QCoro::Task<Json> get(QString path) const;
    // POST of `path` with `body` as UTF-8 JSON, or with no body; at most the POST time-out.
    // Sent once per call: never again by the HTTP stack, also when its connection closes
    // before the reply (that reaches the caller as a failure whose outcome is unknown).
    // `idempotencyKey` goes out as the Idempotency-Key header, for a server to answer a
    // repeated request with its first reply instead of doing it again.
    QCoro::Task<Json> post(QString path, std::optional<Json> body = std::nullopt,
                           std::optional<QString> idempotencyKey = std::nullopt) const;

    // The request URI: the base without trailing slashes, one slash, the path.
    QUrl uri(const QString& path) const;
    // The token travels only over HTTPS; plain HTTP to this machine only where the build (the
    // demo) or a test allows it. The base URL is a setting that any user can edit.
    static bool mayCarryToken(const QUrl& url);
    static void setLoopbackHttpAllowed(bool allowed);
    // The refusal of a URL that fails mayCarryToken: no request is sent.
    static ApiException insecureUrl();
    // Accept and Content-Type JSON, and the bearer token when there is one.
    Headers headers() const;

    // Turns one reply (status, Content-Type header, body bytes) into its object or throws
    // the ApiException it stands for; reports a session end to `onSessionLock` first. A body
    // that is not JSON text in its charset throws another exception, which the calls above
    // report as a network failure (no usable reply).
    static Json decode(int status, const QByteArray& contentType, const QByteArray& body,
                       const SessionLockHandler& onSessionLock);

private:
    QCoro::Task<Json> send(QByteArray method, QString path, std::optional<Json> body,
                           std::chrono::milliseconds timeout,
                           std::optional<QString> idempotencyKey) const;

    QString m_baseUrl;
    std::optional<QString> m_token;
    // Shared with requests in flight, which may outlive the client.
    std::shared_ptr<quint64> m_session = std::make_shared<quint64>(0);
    SessionLockHandler m_onSessionLock;
    Timeouts m_timeouts;
};

} // namespace nelvo
