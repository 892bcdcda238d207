#pragma once

#include "json.h"

#include <optional>

#include <QDateTime>
#include <QString>

namespace nelvo {

// A cash sale kept on the terminal until the server has taken it.
struct OfflineCashSale {
    QString clientSaleId;
    Json items =
        Json::array();            // objects, as they were to be sent
    std::optional<Json> discount; // object, when one was in force
    double total = 0;                               // kept for the result, never sent
    QDateTime createdAt;                            // local time
    // How often the server refused it while the queue was sent, and what it said last.
    int refusals = 0;
    QString lastRefusal;

    // The stored form: client_sale_id, items, discount (only when there is one), total,
    // created_at, and once it has been refused: refusals and last_refusal.
    Json toJson() const;
    // The body that sends it again: client_sale_id, items, and discount when there is one.
    Json requestBody() const;
    // Throws DataError when client_sale_id, items or total is missing or of another type.
    static OfflineCashSale fromJson(const Json& object);

    // ISO 8601 local date-time without zone: milliseconds always, microseconds when not zero.
    static QString formatCreatedAt(const QDateTime& time);
};

} // namespace nelvo
