#pragma once

#include "models/offline_cash_sale.h"

#include <optional>

#include <QList>
#include <QString>

namespace nelvo {

class SettingsStore;

// The persistent queue of cash sales that could not be sent, kept in the settings store under
// `offline_cash_queue_v1` as one JSON array, oldest first. Every operation reads the stored
// text afresh and every change writes the whole array back before it returns. Each change is
// one uninterrupted read-change-write on the UI thread, so changes never interleave.
class OfflineCashQueue {
public:
    static constexpr const char* kKey = "offline_cash_queue_v1";

    explicit OfflineCashQueue(SettingsStore& settings);

    // The queued sales, oldest first. A stored text that cannot be read throws DataError and
    // is left exactly as it is.
    QList<OfflineCashSale> list() const;
    qsizetype count() const;
    // Appends a sale; `clientSaleId` (trimmed) is kept when given, otherwise a new one is made.
    OfflineCashSale enqueue(std::optional<nlohmann::ordered_json> discount,
                            nlohmann::ordered_json items, double total,
                            std::optional<QString> clientSaleId = std::nullopt);
    // Drops every sale with that identifier.
    void remove(const QString& clientSaleId);

private:
    void save(const QList<OfflineCashSale>& sales);

    SettingsStore& m_settings;
};

} // namespace nelvo
