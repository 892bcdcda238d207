#pragma once

#include "models/refused_cash_sale.h"

#include <QList>
#include <QString>

namespace nelvo {

class SettingsStore;

// The cash sales the server refused with 422 while the offline queue was sent, kept in the
// settings store under `offline_cash_refused_v1` as one JSON array, oldest first, with the
// same write rules as the queue. Only the cashier empties it.
class RefusedCashSales {
public:
    static constexpr const char* kKey = "offline_cash_refused_v1";

    explicit RefusedCashSales(SettingsStore& settings);

    // Oldest first. A stored text that cannot be read throws DataError and is left as it is.
    QList<RefusedCashSale> list() const;
    qsizetype count() const;
    // Keeps `sale` with the server's message; a sale already kept (same client sale id) is
    // kept once.
    void add(const OfflineCashSale& sale, const QString& message);
    // Empties the list.
    void clear();

private:
    SettingsStore* m_settings;
};

} // namespace nelvo
