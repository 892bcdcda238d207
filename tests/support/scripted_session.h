#pragma once

#include "fixed_device_info.h"
#include "memory_credential_store.h"
#include "memory_settings_store.h"
#include "state/auth_state.h"
#include "test_http_server.h"

#include <chrono>
#include <memory>

namespace nelvo::test {

// The terminal's session against a scripted server, with in-memory stores that a test fills
// before it starts the session.
struct ScriptedSession {
    TestHttpServer server;
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    std::unique_ptr<AuthState> auth;

    struct Options {
        std::chrono::milliseconds heartbeat = std::chrono::hours(1);
        ApiTimeouts timeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(3000)};
        QString listCachePath;
    };

    ScriptedSession();
    ~ScriptedSession();

    // Starts restoring the stored session against the server; QML sees this one.
    AuthState& startSession(Options options);
    AuthState& startSession() { return startSession(Options{}); }
};

} // namespace nelvo::test
