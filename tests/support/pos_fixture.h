#pragma once

#include "await_task.h"
#include "json_literal.h"
#include "memory_settings_store.h"
#include "sales/pos_state.h"
#include "session/api_client.h"
#include "test_http_server.h"

#include <QSignalSpy>

namespace nelvo::test {

// A sales state against a scripted server, with the settings in memory.
struct PosFixture {
    TestHttpServer server;
    MemorySettingsStore settings;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<PosState> pos;
    std::unique_ptr<QSignalSpy> changes;

    explicit PosFixture(std::chrono::milliseconds flash = std::chrono::milliseconds(2000),
                        ApiTimeouts timeouts = ApiTimeouts{std::chrono::milliseconds(1500),
                                                           std::chrono::milliseconds(1500)}) {
        server.start();
        api = std::make_unique<ApiClient>(server.baseUrl(), timeouts);
        api->setToken(QStringLiteral("tok"));
        pos = std::make_unique<PosState>(*api, settings, PosStateOptions{flash});
        changes = std::make_unique<QSignalSpy>(pos.get(), &PosState::changed);
    }

    // Answers each path with its body; anything else gets 404.
    void route(QMap<QByteArray, ScriptedReply> replies) {
        server.setHandler([replies](const RecordedRequest& request) {
            const QByteArray path = request.path;
            return replies.contains(path) ? replies.value(path)
                                          : ScriptedReply::json(404, j("{'message':'Bulunamadı'}"));
        });
    }

    QList<QByteArray> paths() const {
        QList<QByteArray> list;
        for (const RecordedRequest& r : server.requests())
            list.append(r.path);
        return list;
    }

    static PosProduct product(qint64 id, const QString& name, double price,
                              std::optional<QString> barcode = std::nullopt,
                              std::optional<qint64> category = std::nullopt) {
        PosProduct p;
        p.id = id;
        p.name = name;
        p.price = price;
        p.barcode = std::move(barcode);
        p.categoryId = category;
        return p;
    }
};

} // namespace nelvo::test
