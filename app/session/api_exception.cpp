#include "api_exception.h"

namespace nelvo {

ApiException::ApiException(QString message, std::optional<int> statusCode,
                           std::optional<QString> code)
    : m_message(std::move(message))
    , m_statusCode(statusCode)
    , m_code(std::move(code))
    , m_what(m_message.toStdString()) {}

ApiException ApiException::network() {
    return ApiException(networkMessage(), std::nullopt, QStringLiteral("network"));
}

const QString& ApiException::networkMessage() {
    static const QString text =
        QStringLiteral("Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin.");
    return text;
}

bool ApiException::isSessionLock() const {
    return m_code == QLatin1String("device_revoked") ||
           m_code == QLatin1String("session_invalid") || m_statusCode == 401;
}

bool ApiException::isNetworkError() const {
    return m_code == QLatin1String("network") || !m_statusCode.has_value();
}

bool ApiException::isServerUnreachable() const {
    if (isNetworkError())
        return true;
    const int status = *m_statusCode;
    return status == 502 || status == 503 || status == 504;
}

const QString& ApiException::lockMessage() {
    static const QString text =
        QStringLiteral("Yeni cihazda oturum açıldığından dolayı şu an POS kullanılamıyor.");
    return text;
}

} // namespace nelvo
