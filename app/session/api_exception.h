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
    static const QString& networkMessage();

    const QString& message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    const std::optional<QString>& code() const { return m_code; }

    // The server has ended the terminal's session.
    bool isSessionLock() const;
    // No usable reply arrived (also true for an error raised with a message only).
    bool isNetworkError() const;
    // The backend was not reached: no usable reply, or a proxy's 502, 503 or 504 answering
    // for a backend that is down. A sale that failed so is queued, not refused.
    bool isServerUnreachable() const;
    // The notice shown when the session ends.
    static const QString& lockMessage();

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    std::optional<QString> m_code;
    std::string m_what;
};

} // namespace nelvo
