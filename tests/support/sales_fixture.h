#pragma once

#include "json_literal.h"
#include "sales_data.h"
#include "services/fixed_device_info.h"
#include "services/memory_credential_store.h"
#include "services/memory_settings_store.h"
#include "state/auth_state.h"
#include "test_http_server.h"

#include <QMap>
#include <QTest>

namespace nelvo::test {

// A paired terminal's session against a scripted backend: the user, the quick-sale list,
// barcode look-ups of its products, and cash sales. `down` makes every request fail as an
// unreachable server; `replies` overrides a path.
struct SalesBackend {
    TestHttpServer server;
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FixedDeviceInfo device;
    std::unique_ptr<AuthState> auth;
    bool down = false;
    QMap<QByteArray, ScriptedReply> replies;
    int cashSales = 0;

    SalesBackend() {
        server.start();
        server.setHandler([this](const RecordedRequest& request) { return answer(request); });
        credentials.setToken(QStringLiteral("tok"));
    }

    // The session, restored from the stored token; waits until it is signed in.
    void signIn() {
        using namespace std::chrono_literals;
        auth = std::make_unique<AuthState>(
            settings, credentials, device,
            AuthState::Options{server.baseUrl(), 1h, ApiTimeouts{1500ms, 1500ms}});
        AuthState::setInstance(auth.get());
        QTRY_VERIFY(auth->hasUser());
    }

    ScriptedReply answer(const RecordedRequest& request) {
        if (down)
            return ScriptedReply{0, {}, {}, 0, true};
        if (replies.contains(request.path))
            return replies.value(request.path);
        if (request.path == "/api/pos/me")
            return ScriptedReply::json(200, j("{'user':{'id':3,'name':'Kantin Kasa 1'}}"));
        if (request.path == "/api/pos/favorites")
            return ScriptedReply::json(200, salesFavorites());
        if (request.path == "/api/pos/catalog")
            return ScriptedReply::json(200, salesFavorites());
        if (request.path == "/api/pos/checkout/cash") {
            ++cashSales;
            return ScriptedReply::json(200, j("{'sale':{'id':1,'total':12.5}}"));
        }
        if (request.path == "/api/pos/barcode") {
            // The products of the list by their whole barcode.
            const QByteArray list = salesFavorites();
            const QByteArray code = request.body.mid(request.body.indexOf(":\"") + 2, 13);
            const qsizetype at = list.indexOf("\"barcode\":\"" + code + "\"");
            if (code.size() == 13 && at >= 0) {
                const qsizetype start = list.lastIndexOf('{', at);
                const qsizetype end = list.indexOf('}', at);
                return ScriptedReply::json(200, list.mid(start, end - start + 1));
            }
            return ScriptedReply::json(404, j("{'message':'Ürün bulunamadı.'}"));
        }
        return ScriptedReply::json(404, j("{'message':'Bulunamadı'}"));
    }

    int count(const QByteArray& path) const {
        int n = 0;
        for (const RecordedRequest& r : server.requests())
            n += r.path == path;
        return n;
    }
};

} // namespace nelvo::test
