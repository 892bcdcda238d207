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

// The lines' product ids, in cart order.
inline QList<qint64> lineIds(const QList<CartItem>& cart) {
    QList<qint64> list;
    for (const CartItem& line : cart)
        list.append(line.product.id);
    return list;
}

inline Json bodyOf(const RecordedRequest& request) {
    return Json::parse(request.body.toStdString());
}

// An object's member names, in order.
inline QStringList keysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys.append(QString::fromStdString(key));
    return keys;
}

// Two of product 7 and one of product 3, in that order.
inline void fillCart(PosState& pos) {
    pos.addProduct(PosFixture::product(7, "Tost", 25));
    pos.addProduct(PosFixture::product(7, "Tost", 25));
    pos.addProduct(PosFixture::product(3, "Ayran", 10));
}

inline const QString kQueueKey = QStringLiteral("offline_cash_queue_v1");

// The client sale ids of the queue in the fixture's settings, oldest first.
inline QStringList queuedIds(PosFixture& f) {
    QStringList list;
    for (const OfflineCashSale& sale : OfflineCashQueue(f.settings).list())
        list.append(sale.clientSaleId);
    return list;
}

} // namespace nelvo::test
