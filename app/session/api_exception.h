#pragma once

#include <exception>
#include <optional>
#include <string>

#include <QString>

namespace nelvo {

// The one error of backend calls: a message for the user as it is, the HTTP status when a
// usable reply arrived, and the server's machine-readable code ("network" for no reply).
class ApiException : public std::exception {
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          std::optional<QString> code = std::nullopt);

    // The failure without a usable reply: code "network", no status, the fixed message.
    static ApiException network();
    // As network(), with a message that names why the connection failed (connectionProblem).
    static ApiException network(QString message);
    // The network's proxy asked for a password: as network(), with the proxy's 407 when it
    // came as a reply.
    static ApiException proxyPassword(std::optional<int> statusCode);
    // As network(), for a request that had gone out: the server may have done it.
    static ApiException noAnswer();
    static const QString& networkMessage();
    // Why a connection could not be made, when that is more than "no network": the secure
    // connection refused the server's certificate for its dates (the PC's clock) or for
    // whom it trusts (an inspecting proxy), or the network's proxy asked for a password.
    static const QString& certificateDateMessage();
    static const QString& certificateTrustMessage();
    static const QString& proxyPasswordMessage();

    const QString& message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    const std::optional<QString>& code() const { return m_code; }

    // Why the server could not be reached, when the connection said more than "no network":
    // a refused certificate or a proxy that asked for a password. Empty otherwise.
    QString connectionProblem() const { return m_named ? m_message : QString(); }

    // The server has ended the terminal's session.
    bool isSessionLock() const;
    // No usable reply arrived (also true for an error raised with a message only).
    bool isNetworkError() const;
    // The backend was not reached: no usable reply, a proxy's 502, 503 or 504 answering for a
    // backend that is down, or a 3xx, 407 or 511 without the backend's error body (a proxy or
    // a captive portal). A sale that failed so is queued, not refused.
    bool isServerUnreachable() const;
    // Whether the request may have been carried out: it had gone out and no answer came (a
    // time-out, a reset), or a gateway answered 502, 503 or 504 for it. A request that never
    // left the terminal, or one the backend itself refused, is not.
    bool outcomeUnknown() const;
    // The reply carried the backend's own error body (a message, a code or errors).
    ApiException& markFromBackend() {
        m_fromBackend = true;
        return *this;
    }
    // The notice shown when the session ends.
    static const QString& lockMessage();

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    std::optional<QString> m_code;
    bool m_sent = false; // noAnswer(): the request had gone out
    bool m_fromBackend = false;
    bool m_named = false; // network(message), proxyPassword()
    std::string m_what;
};

} // namespace nelvo
