#include "auth_state.h"

#include "core/data_error.h"
#include "core/detached.h"
#include "core/json_fields.h"
#include "core/start_trace.h"
#include "platform/credential_store.h"
#include "platform/device_info.h"
#include "platform/list_cache.h"
#include "platform/settings_store.h"
#include "session/device_ids.h"

#include <QQmlEngine>
#include <QTimer>

namespace nelvo {

QPointer<AuthState> AuthState::s_instance;

AuthState::AuthState(SettingsStore& settings, CredentialStore& credentials,
                     const DeviceInfo& device, Options options, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_credentials(credentials)
    , m_device(device)
    , m_options(std::move(options))
    , m_client(m_options.defaultBaseUrl, m_options.timeouts)
    , m_journal(std::make_shared<SalesJournal>(m_options.journalFolder)) {
    m_client.setOnSessionLock([self = QPointer<AuthState>(this)](const ApiException& error) {
        if (self)
            self->onSessionLock(error);
    });
    runDetached(bootstrap());
}

AuthState::~AuthState() {
    stopHeartbeat();
}

void AuthState::setInstance(AuthState* state) {
    s_instance = state;
}

AuthState* AuthState::create(QQmlEngine*, QJSEngine*) {
    Q_ASSERT(s_instance);
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

QCoro::Task<std::optional<QString>> AuthState::readStoredToken() {
    QPointer<AuthState> self(this);
    const QString legacyKey = QString::fromLatin1(kSettingLegacyToken);
    const std::optional<QString> legacy = m_settings.value(legacyKey);
    if (legacy && !legacy->isEmpty()) {
        // Moved once: into the credential store first, out of the settings file only after.
        // If the store cannot take it, this run uses it and the next start tries again.
        try {
            co_await m_credentials.writeToken(*legacy);
        } catch (const CredentialError&) {
            co_return legacy;
        }
        if (!self)
            co_return std::nullopt;
        m_settings.remove(legacyKey);
        co_return legacy;
    }
    if (legacy)
        m_settings.remove(legacyKey);
    co_return co_await m_credentials.readToken();
}

QCoro::Task<> AuthState::bootstrap() {
    QPointer<AuthState> self(this);
    enum class Outcome { SignedIn, Locked, Refused, Offline, NoToken };
    Outcome outcome = Outcome::NoToken;
    std::optional<UserSession> user;
    QString offlineReason;
    try {
        const auto storedBase = m_settings.value(QString::fromLatin1(kSettingBaseUrl));
        m_client.setBaseUrl(storedBase ? *storedBase : m_options.defaultBaseUrl);

        const std::optional<QString> token = co_await readStoredToken();
        markStart("session: credential store read");
        if (!self)
            co_return;
        if (token && !token->isEmpty()) {
            m_client.setToken(*token);
            try {
                const Json reply = co_await m_client.get(QStringLiteral("/api/pos/me"));
                if (!self)
                    co_return;
                user = UserSession::fromReply(reply);
                outcome = Outcome::SignedIn;
            } catch (const ApiException& error) {
                if (error.isSessionLock())
                    outcome = Outcome::Locked;
                else if (error.statusCode() == 401 || error.statusCode() == 403)
                    outcome = Outcome::Refused;
                else
                    outcome = Outcome::Offline;
                offlineReason = error.connectionProblem();
            } catch (const DataError&) {
                outcome = Outcome::Offline;
            }
        }
    } catch (...) {
        // The stored token cannot be read: the terminal can only be paired anew.
        outcome = Outcome::NoToken;
    }
    if (!self)
        co_return;

    switch (outcome) {
    case Outcome::SignedIn:
        m_user = user;
        m_offline = false;
        m_online = true;
        rememberCanteen(*user);
        startHeartbeat();
        break;
    case Outcome::Locked:
        m_lockMessage = ApiException::lockMessage();
        co_await clearLocalSession(true);
        break;
    case Outcome::Refused:
        co_await clearLocalSession(false);
        break;
    case Outcome::Offline:
        offlineFallback(offlineReason);
        break;
    case Outcome::NoToken:
        break;
    }
    markStart("session: restored");
    if (!self)
        co_return;
    m_loading = false;
    emit changed();
}

void AuthState::offlineFallback(QString reason) {
    // The token stays in the client, so the heartbeat keeps trying and the first good check
    // replaces this stand-in with the real user.
    m_offline = true;
    m_online = false;
    m_offlineReason = std::move(reason);
    const auto stored = m_settings.value(QString::fromLatin1(kSettingCanteenName));
    UserSession standIn;
    standIn.id = 0;
    standIn.name = stored.value_or(QStringLiteral("Nelvo POS"));
    standIn.canteenName = stored;
    m_user = standIn;
    startHeartbeat();
}

void AuthState::rememberCanteen(const UserSession& user) {
    if (!user.canteenName)
        return;
    try {
        m_settings.setValue(QString::fromLatin1(kSettingCanteenName), *user.canteenName);
    } catch (const StorageError&) {
        // Only the offline fallback's label depends on it.
    }
}

void AuthState::startActivate(const QString& code) {
    runDetached(activate(code));
}

QCoro::Task<> AuthState::activate(QString code) {
    QPointer<AuthState> self(this);
    m_error.reset();
    m_lockMessage.reset();
    m_lockDialogShown = false;
    m_loading = true;
    emit changed();
    if (!self)
        co_return;

    m_client.setBaseUrl(m_options.defaultBaseUrl);
    m_client.setToken(std::nullopt);

    std::optional<QString> failure;
    try {
        const DeviceIds ids = co_await DeviceIds::resolve(&m_settings, &m_device);
        if (!self)
            co_return;
        Json body = Json::object();
        body["code"] = code.trimmed().toStdString();
        body["uuid1"] = ids.uuid1.toStdString();
        body["uuid2"] = ids.uuid2.toStdString();
        body["device_name"] = ids.deviceName.toStdString();
        body["platform"] = ids.platform.toStdString();
        const Json reply = co_await m_client.post(QStringLiteral("/api/pos/activate"), body);
        if (!self)
            co_return;

        const QString tokenText = json::requiredText(reply, "activation reply", "token");
        m_client.setToken(tokenText);
        const UserSession user = UserSession::fromReply(reply);

        m_settings.setValue(QString::fromLatin1(kSettingBaseUrl), m_client.baseUrl());
        co_await m_credentials.writeToken(tokenText);
        if (!self)
            co_return;
        // The lists kept for a start without the server may be another canteen's products;
        // the sales screen loads this one's at once (pairing needs the server anyway).
        ListCache(m_options.listCachePath).clear();
        if (user.canteenName)
            m_settings.setValue(QString::fromLatin1(kSettingCanteenName), *user.canteenName);
        m_user = user;
        // The server answered: a refused certificate or a proxy's password is past.
        m_offlineReason.clear();
        startHeartbeat();
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (const DeviceInfoError& error) {
        // Nothing was sent: the PC, not the network, is what must be looked at.
        failure = QStringLiteral("Kasa eşlenemedi: %1 Bilgisayarın yöneticisine başvurun.")
                      .arg(QString::fromStdString(error.what()));
    } catch (...) {
        failure = ApiException::networkMessage();
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = failure;
        m_user.reset();
        // A token that could not be kept is no session.
        m_client.setToken(std::nullopt);
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<> AuthState::checkSession() {
    if (!m_client.hasToken() || m_lockMessage)
        co_return;
    QPointer<AuthState> self(this);
    // The outcome belongs to this session: after a logout or a new pairing it is dropped.
    const quint64 session = m_client.session();
    const auto stale = [&] { return !self || m_client.session() != session; };
    UserSession fresh;
    try {
        const Json reply = co_await m_client.get(QStringLiteral("/api/pos/me"));
        if (stale())
            co_return;
        fresh = UserSession::fromReply(reply);
    } catch (const ApiException& error) {
        if (stale() || error.isSessionLock())
            co_return;
        if (error.isServerUnreachable() || error.statusCode().value_or(0) >= 500)
            markOffline(error.connectionProblem());
        co_return;
    } catch (...) {
        if (!stale())
            markOffline();
        co_return;
    }
    const bool notify =
        !m_online || m_offline || !m_user || m_user->id != fresh.id || m_user->name != fresh.name;
    m_user = fresh;
    m_offline = false;
    m_offlineReason.clear();
    m_online = true;
    if (notify)
        emit changed();
    if (!stale())
        emit sessionConfirmed();
}

void AuthState::markOnline() {
    if (m_online && !m_offline)
        return;
    m_online = true;
    m_offline = false;
    m_offlineReason.clear();
    emit changed();
}

void AuthState::markOffline(std::optional<QString> reason) {
    const QString why = reason.value_or(m_offlineReason);
    if (m_offline && !m_online && why == m_offlineReason)
        return;
    m_offlineReason = why;
    m_offline = true;
    m_online = false;
    emit changed();
}

void AuthState::onSessionLock(const ApiException& error) {
    Q_UNUSED(error);
    if (m_lockMessage || !m_client.hasToken())
        return;
    m_lockMessage = ApiException::lockMessage();
    stopHeartbeat();
    emit changed();
}

bool AuthState::takeLockDialogSlot() {
    if (!m_lockMessage || m_lockDialogShown)
        return false;
    m_lockDialogShown = true;
    return true;
}

void AuthState::startAcknowledgeLockAndLogout() {
    runDetached(acknowledgeLockAndLogout());
}

QCoro::Task<> AuthState::acknowledgeLockAndLogout() {
    QPointer<AuthState> self(this);
    co_await clearLocalSession(false);
    if (self)
        emit changed();
}

QCoro::Task<> AuthState::clearLocalSession(bool keepLock) {
    QPointer<AuthState> self(this);
    stopHeartbeat();
    try {
        co_await m_credentials.deleteToken();
    } catch (const CredentialError&) {
        // Still signed out here; a token left behind is refused by the server next start.
    }
    if (!self)
        co_return;
    try {
        if (m_settings.value(QString::fromLatin1(kSettingLegacyToken)))
            m_settings.remove(QString::fromLatin1(kSettingLegacyToken));
    } catch (const StorageError&) {
    }
    m_client.setToken(std::nullopt);
    m_user.reset();
    if (!keepLock) {
        m_lockMessage.reset();
        m_lockDialogShown = false;
    }
}

void AuthState::startHeartbeat() {
    stopHeartbeat();
    m_heartbeat = new QTimer(this);
    // A coarse timer may fire up to 5 % early; the session check keeps its 8 seconds.
    m_heartbeat->setTimerType(Qt::PreciseTimer);
    m_heartbeat->setInterval(m_options.heartbeat);
    connect(m_heartbeat, &QTimer::timeout, this, [this] { runDetached(checkSession()); });
    m_heartbeat->start();
}

void AuthState::stopHeartbeat() {
    if (!m_heartbeat)
        return;
    m_heartbeat->stop();
    m_heartbeat->deleteLater();
    m_heartbeat = nullptr;
}

} // namespace nelvo
