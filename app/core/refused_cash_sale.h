#pragma once

#include "json.h"
#include "offline_cash_sale.h"

#include <QDateTime>
#include <QString>

namespace nelvo {

// A queued cash sale that the server refused for good while the queue was sent: the money is
// in the drawer, so the record is kept for the cashier, never sent again.
struct RefusedCashSale {
    OfflineCashSale sale;
    QDateTime refusedAt; // local time
    QString message;     // the server's message, as it came

    // The sale's stored members, then refused_at and message.
    Json toJson() const;
    // Throws DataError where the sale's own reading does, or when message is not text.
    static RefusedCashSale fromJson(const Json& object);
};

} // namespace nelvo
