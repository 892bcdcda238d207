#pragma once

#include "core/user_session.h"
#include "platform/sales_journal.h"
#include "session/api_client.h"

#include <chrono>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QTimer;

namespace nelvo {

class CredentialStore;
class DeviceInfo;
class SettingsStore;

// The terminal's session: whether it is paired, who is signed in, whether the server can be
// reached, and whether the server has ended the session. `changed` fires exactly at the
// notification points: end of the restore, start and end of pairing, a session check that
// changes what the screens show, a flag change, a session end, and the logout after it.
class AuthState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString canteenName READ canteenName NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool offline READ offline NOTIFY changed)
    // While offline: why the server cannot be reached, when the connection says more than
    // "no network" (a certificate refused, a proxy's password); empty otherwise.
    Q_PROPERTY(QString offlineReason READ offlineReason NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QString lockMessage READ lockMessageText NOTIFY changed)

public:
    static constexpr const char* kSettingBaseUrl = "api_base_url";
    static constexpr const char* kSettingCanteenName = "canteen_name";
    static constexpr const char* kSettingLegacyToken = "api_token";

    struct Options {
        QString defaultBaseUrl;
        std::chrono::milliseconds heartbeat{8000};
        ApiClient::Timeouts timeouts{};
        // The sales state's file of the lists loaded last; removed whenever the terminal is
        // paired. Empty: none.
        QString listCachePath = QString();
        // The folder of the sales state's own record of the day. Empty: kept in memory only.
        QString journalFolder = QString();
    };

    // Starts restoring the stored session at once. The stores must outlive this object.
    AuthState(SettingsStore& settings, CredentialStore& credentials, const DeviceInfo& device,
              Options options, QObject* parent = nullptr);
    ~AuthState() override;

    // The process's one instance, handed to QML; set by the module's entry point.
    static void setInstance(AuthState* state);
    static AuthState* instance() { return s_instance; }
    static AuthState* create(QQmlEngine*, QJSEngine*);

    ApiClient& client() { return m_client; }
    const QString& listCachePath() const { return m_options.listCachePath; }
    // The till's record of its day, one for the process: sessions come and go, the drawer stays.
    const std::shared_ptr<SalesJournal>& journal() const { return m_journal; }
    // The settings store, which the sales state's offline queue lives in.
    SettingsStore& settings() { return m_settings; }
    const std::optional<UserSession>& user() const { return m_user; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    bool online() const { return m_online; }
    bool offline() const { return m_offline; }
    const QString& offlineReason() const { return m_offlineReason; }
    const std::optional<QString>& lockMessage() const { return m_lockMessage; }
    bool lockDialogShown() const { return m_lockDialogShown; }
    bool heartbeatRunning() const { return m_heartbeat != nullptr; }

    bool hasUser() const { return m_user.has_value(); }
    QString userName() const { return m_user ? m_user->name : QString(); }
    QString canteenName() const {
        return m_user ? m_user->canteenName.value_or(QString()) : QString();
    }
    QString errorText() const { return m_error.value_or(QString()); }
    bool locked() const { return m_lockMessage.has_value(); }
    QString lockMessageText() const { return m_lockMessage.value_or(QString()); }

    // Pairs the terminal with a setup code; the outcome is in `user` and `error`.
    QCoro::Task<> activate(QString code);
    Q_INVOKABLE void startActivate(const QString& code);
    // One session check against the server.
    QCoro::Task<> checkSession();
    void markOnline();
    // Offline, for this reason (ApiException::connectionProblem: empty for plain "no network");
    // without one, the reason known so far stays.
    void markOffline(std::optional<QString> reason = std::nullopt);
    // Claims the right to show the session-end notice; true once per lock.
    Q_INVOKABLE bool takeLockDialogSlot();
    // Ends the session after the notice has been read.
    QCoro::Task<> acknowledgeLockAndLogout();
    Q_INVOKABLE void startAcknowledgeLockAndLogout();

signals:
    void changed();
    // A session check found the server answering for this session (an event, not a change:
    // `changed` fires only when what the screens show changed).
    void sessionConfirmed();

private:
    QCoro::Task<> bootstrap();
    QCoro::Task<std::optional<QString>> readStoredToken();
    QCoro::Task<> clearLocalSession(bool keepLock);
    void offlineFallback(QString reason);
    void startHeartbeat();
    void stopHeartbeat();
    void onSessionLock(const ApiException& error);
    void rememberCanteen(const UserSession& user);

    SettingsStore& m_settings;
    CredentialStore& m_credentials;
    const DeviceInfo& m_device;
    Options m_options;
    ApiClient m_client;
    std::shared_ptr<SalesJournal> m_journal;
    std::optional<UserSession> m_user;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_offline = false;
    QString m_offlineReason;
    bool m_online = true;
    std::optional<QString> m_lockMessage;
    bool m_lockDialogShown = false;
    QTimer* m_heartbeat = nullptr;

    static QPointer<AuthState> s_instance;
};

} // namespace nelvo
