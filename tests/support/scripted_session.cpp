#include "scripted_session.h"

namespace nelvo::test {

AuthState& SessionStores::startSessionAt(const QString& baseUrl, SessionOptions options) {
    auth = std::make_unique<AuthState>(
        settings, credentials, device,
        AuthState::Options{baseUrl, options.heartbeat, options.timeouts, options.listCachePath});
    AuthState::setInstance(auth.get());
    return *auth;
}

} // namespace nelvo::test
