#include "scripted_session.h"

namespace nelvo::test {

ScriptedSession::ScriptedSession() {
    server.start();
}

ScriptedSession::~ScriptedSession() {
    // Before the stores it holds on to.
    auth.reset();
}

AuthState& ScriptedSession::startSession(Options options) {
    auth = std::make_unique<AuthState>(
        settings, credentials, device,
        AuthState::Options{server.baseUrl(), options.heartbeat, options.timeouts,
                           options.listCachePath});
    AuthState::setInstance(auth.get());
    return *auth;
}

} // namespace nelvo::test
