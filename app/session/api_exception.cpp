/*
 * Builds the errors of backend calls and sorts them by what a caller may conclude. The factories
 * for a failed connection share the code "network" and differ in two flags: one marks a message
 * that names the cause, the other a request that had gone out. The predicates combine code, status
 * and flags, so one error can satisfy several: noAnswer() counts both as unreachable and as an
 * unknown outcome.
 */
#include "api_exception.h"

namespace nelvo {

// m_what is built from m_message because the parameter has already been moved from; this relies on
// m_message being declared before it in the class.
ApiException::ApiException(QString message, std::optional<int> statusCode,
                           std::optional<QString> code)
    : m_message(std::move(message))
    , m_statusCode(statusCode)
    , m_code(std::move(code))
    , m_what(m_message.toStdString()) {}

ApiException ApiException::network() {
    return ApiException(networkMessage(), std::nullopt, QStringLiteral("network"));
}

ApiException ApiException::network(QString message) {
    ApiException error(std::move(message), std::nullopt, QStringLiteral("network"));
    error.m_named = true;
    return error;
}

ApiException ApiException::proxyPassword(std::optional<int> statusCode) {
    // The code "network" makes isNetworkError() true even when the status is 407.
    ApiException error(proxyPasswordMessage(), statusCode, QStringLiteral("network"));
    error.m_named = true;
    return error;
}

ApiException ApiException::noAnswer() {
    ApiException error = network();
    error.m_sent = true;
    return error;
}

const QString& ApiException::networkMessage() {
    static const QString text =
        QStringLiteral("Sunucuya bağlanılamadı. İnternet bağlantısını kontrol edin.");
    return text;
}

const QString& ApiException::certificateDateMessage() {
    static const QString text = QStringLiteral(
        "Güvenli bağlantı kurulamadı: sunucunun sertifikası bu bilgisayarın tarihine göre "
        "geçerli değil. Bilgisayarın tarih ve saatini kontrol edin.");
    return text;
}

const QString& ApiException::certificateTrustMessage() {
    static const QString text = QStringLiteral(
        "Güvenli bağlantı kurulamadı: sunucunun sertifikasına güvenilmiyor. Okul ağının "
        "güvenlik sertifikası bu bilgisayarda kurulu olmayabilir; ağ yöneticisine başvurun.");
    return text;
}

const QString& ApiException::proxyPasswordMessage() {
    static const QString text = QStringLiteral(
        "Ağın proxy sunucusu kullanıcı adı ve parola istiyor. Proxy ayarları için ağ "
        "yöneticisine başvurun.");
    return text;
}

bool ApiException::isSessionLock() const {
    // An empty code or status compares unequal, so neither needs a check first.
    return m_code == QLatin1String("device_revoked") ||
           m_code == QLatin1String("session_invalid") || m_statusCode == 401;
}

bool ApiException::isNetworkError() const {
    return m_code == QLatin1String("network") || !m_statusCode.has_value();
}

namespace {

bool isGatewayFailure(int status) {
    return status == 502 || status == 503 || status == 504;
}

} // namespace

bool ApiException::isServerUnreachable() const {
    if (isNetworkError())
        return true;
    // A status exists here, as isNetworkError() is true for every error without one.
    const int status = *m_statusCode;
    if (isGatewayFailure(status))
        return true;
    // Something between the terminal and the backend answered in its place.
    const bool inTheWay = (status >= 300 && status <= 399) || status == 407 || status == 511;
    // A 302 counts as unreachable unless marked as the backend's own; a 503 has already returned
    // true either way.
    return inTheWay && !m_fromBackend;
}

bool ApiException::outcomeUnknown() const {
    if (m_sent)
        return true;
    // So 503 gives true, 500 false.
    return m_statusCode && isGatewayFailure(*m_statusCode);
}

const QString& ApiException::lockMessage() {
    static const QString text =
        QStringLiteral("Yeni cihazda oturum açıldığından dolayı şu an POS kullanılamıyor.");
    return text;
}

} // namespace nelvo
