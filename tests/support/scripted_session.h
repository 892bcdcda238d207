#pragma once

#include "fixed_device_info.h"
#include "memory_credential_store.h"
#include "memory_settings_store.h"
#include "session/auth_state.h"
#include "test_http_server.h"

#include <chrono>
#include <memory>

namespace nelvo::test {

struct SessionOptions {
    std::chrono::milliseconds heartbeat = std::chrono::hours(1);
    ApiTimeouts timeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(3000)};
    QString listCachePath;
};

// The terminal's session over in-memory stores that a test fills before it starts the session,
// against any backend.
struct SessionStores {
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    std::unique_ptr<AuthState> auth;

    // Starts restoring the stored session against `baseUrl`; QML sees this one.
    AuthState& startSessionAt(const QString& baseUrl, SessionOptions options);
};

// A scripted server, listening before the session starts and closed after it ends.
struct ScriptedServer {
    TestHttpServer server;
    ScriptedServer() { server.start(); }
};

// The session against a scripted server.
struct ScriptedSession : ScriptedServer, SessionStores {
    AuthState& startSession(SessionOptions options = {}) {
        return startSessionAt(server.baseUrl(), std::move(options));
    }
};

} // namespace nelvo::test
