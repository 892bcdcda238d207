#pragma once

#include "offline_cash_sale.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

namespace nelvo {

// A queued cash sale that the server refused for good while the queue was sent: the money is
// in the drawer, so the record is kept for the cashier, never sent again.
struct RefusedCashSale {
    OfflineCashSale sale;
    QDateTime refusedAt; // local time
    QString message;     // the server's message, as it came

    // The sale's stored members, then refused_at and message.
    nlohmann::ordered_json toJson() const;
    // Throws DataError where the sale's own reading does, or when message is not text.
    static RefusedCashSale fromJson(const nlohmann::ordered_json& object);
};

} // namespace nelvo
