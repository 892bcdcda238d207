#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

namespace nelvo {

// A cash sale kept on the terminal until the server has taken it.
struct OfflineCashSale {
    QString clientSaleId;
    nlohmann::ordered_json items =
        nlohmann::ordered_json::array();            // objects, as they were to be sent
    std::optional<nlohmann::ordered_json> discount; // object, when one was in force
    double total = 0;                               // kept for the result, never sent
    QDateTime createdAt;                            // local time

    // The stored form: client_sale_id, items, discount (only when there is one), total, created_at.
    nlohmann::ordered_json toJson() const;
    // The body that sends it again: client_sale_id, items, and discount when there is one.
    nlohmann::ordered_json requestBody() const;
    // Throws DataError when client_sale_id, items or total is missing or of another type.
    static OfflineCashSale fromJson(const nlohmann::ordered_json& object);

    // ISO 8601 local date-time without zone: milliseconds always, microseconds when not zero.
    static QString formatCreatedAt(const QDateTime& time);
};

} // namespace nelvo
