#pragma once

#include "core/refused_cash_sale.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nelvo {

class SettingsStore;

// The cash sales the server refused with 422 while the offline queue was sent, kept in the
// settings store under `offline_cash_refused_v1` as one JSON array, oldest first, with the
// same write rules as the queue. The cashier empties it; a sale the server takes after all
// (a later pass, after a restart cut the queue's removal short) leaves it too.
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
    // Drops the sales with these client sale ids; writes nothing when none of them is kept.
    void remove(const QStringList& clientSaleIds);

private:
    SettingsStore* m_settings;
};

} // namespace nelvo
